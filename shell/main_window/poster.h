#pragma once

#include <QWidget>
#include <string>
#include <vector>

#include "platform/nbase/weak_callback.h"

class QAbstractButton;
class QButtonGroup;
class QLabel;
class QPropertyAnimation;
class QPushButton;
class QTimer;

// The pop-up advert over the main window: a 300 x 400 carousel that changes
// picture every 5 s, opens the advert's link on a click and closes with a
// short animation. A picture that fails to load closes it.
class Poster : public QWidget, public nbase::SupportWeakCallback {
  Q_OBJECT

public:
  static constexpr int kSwitchIntervalMs = 5000;
  static constexpr int kAnimationMs = 800;
  static const QRect kPictureRect;

  explicit Poster(QWidget* parent);
  Poster(std::vector<std::string> links, std::vector<std::string> pictures, QWidget* parent);

  void SetAdverts(std::vector<std::string> pictures, std::vector<std::string> links);
  void ShowAdverts();
  void ShowPicture(int index);

  QLabel* Picture() const { return picture_; }
  QPushButton* CloseButton() const { return close_button_; }
  QButtonGroup* Selectors() const { return selectors_; }
  QTimer* SwitchTimer() const { return timer_; }
  QPropertyAnimation* CloseAnimation() const { return animation_; }

signals:
  void SignalShowWeb();
  void SignalSetPicture(std::string path);

public slots:
  void SlotClosePicture();
  void SlotRadioSelected(QAbstractButton* button, bool checked);
  void SlotShowWeb();
  void SlotSetPicture(std::string path);
  void SlotSetSelectedRadio();
  void SlotAnimationEnded();

protected:
  void closeEvent(QCloseEvent* event) override;
  void showEvent(QShowEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

private:
  void BuildForm();
  void CreateSelectors();

  std::vector<std::string> links_;
  std::vector<std::string> pictures_;
  QLabel* picture_ = nullptr;
  QPushButton* close_button_ = nullptr;
  QButtonGroup* selectors_ = nullptr;
  QPropertyAnimation* animation_ = nullptr;
  QTimer* timer_ = nullptr;
  bool cover_shown_ = false;
  // Clicking through to the link leaves the cover to the web page window.
  bool cover_handed_over_ = false;
};
