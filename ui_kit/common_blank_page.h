/*
 * Declares the page whose look is adjusted after construction through setters and whose button
 * click arrives as a signal.
 */
#pragma once

#include <QWidget>
#include <string>

class QHBoxLayout;
class QLabel;
class QPushButton;

// The empty-state page: a picture (from the style sheet), a text and an
// optional button, centred.
class CommonBlankPage : public QWidget {
  Q_OBJECT

public:
  CommonBlankPage(const std::u16string& text, const std::u16string& button_text,
                  QWidget* parent = nullptr);

  // Each name setter also reapplies the style, so the new name's rules take effect at once.
  void SetImageObjectName(const QString& name);
  void SetTextObjectName(const std::string& name);
  void SetButtonObjectName(const std::string& name);
  void SetText(const std::u16string& text);
  void SetButtonText(const std::u16string& text);
  // The button is hidden until this is called with true.
  void SetButtonVisible(bool visible);
  // Fixes the size, replacing the initial 200 x 185; the button starts at 140 x 56.
  void SetImageSize(int width, int height);
  void SetButtonSize(int width, int height);
  void SetSpacing(int spacing);
  void SetBackgroundColor(const QColor& color);

  // The page keeps ownership of the widgets these three return.
  QLabel* GetImageLabel() const { return image_label_; }
  QLabel* GetTextLabel() const { return text_label_; }
  QPushButton* GetButton() const { return button_; }

signals:
  void SignalButtonClicked();

protected:
  void paintEvent(QPaintEvent* event) override;

private:
  QLabel* image_label_;
  QLabel* text_label_;
  QPushButton* button_;
  QHBoxLayout* button_row_;
};
