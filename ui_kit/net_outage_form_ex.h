#pragma once

#include <QWidget>
#include <string>

class QLabel;

// The page the main window shows while the network is gone: a picture above a
// one-line note, both centred. The picture comes from the style sheet.
class NetOutageFormEx : public QWidget {
  Q_OBJECT

public:
  NetOutageFormEx(QWidget* parent, const std::u16string& text);

  void SetText(const std::u16string& text);
  // Renames the note label and applies the rules for the new name at once.
  void SetTextObjectName(const std::string& name);
  void SetImageSize(int width, int height);

  QLabel* ImageLabel() const { return image_label_; }
  QLabel* TextLabel() const { return text_label_; }

protected:
  void paintEvent(QPaintEvent* event) override;

private:
  QLabel* image_label_ = nullptr;
  QLabel* text_label_ = nullptr;
};
