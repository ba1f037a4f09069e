#pragma once

#include <QWidget>
#include <memory>
#include <string>

class CVedioLabel;
class QImage;
class QLabel;
class QRadioButton;
class VideoViewRegistration;

// One camera view of the lesson's right bar: the student's video (remote) or
// the teacher's own camera, with buttons that hide and show it. The video
// label is a native view in the video view table, so the chat channel renders
// into it by its window id.
class ClassOnlineVedioFormEx : public QWidget {
  Q_OBJECT

public:
  static constexpr int kWidth = 167;
  static constexpr int kHeight = 154;
  static constexpr int kVideoHeight = 120;

  ClassOnlineVedioFormEx(bool remote, QWidget* parent = nullptr);
  ~ClassOnlineVedioFormEx() override;

  // NetEase video: paints that account's frames.
  void SetVideoAccount(const std::string& account);
  // The video label's native window id, as the chat channels take it.
  int GetVideoWinId() const;

  bool IsRemote() const { return remote_; }
  CVedioLabel* VideoLabel() const { return video_label_; }
  QLabel* BackgroundLabel() const { return background_; }
  QRadioButton* OpenButton() const { return btn_open_; }
  QRadioButton* CloseButton() const { return btn_close_; }

public slots:
  void SlotClickOpen();
  void SlotClickClose();

protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

private:
  void ShowFrame(const QImage& frame);

  bool remote_;
  QLabel* background_;
  QRadioButton* btn_open_;
  QRadioButton* btn_close_;
  CVedioLabel* video_label_;
  std::unique_ptr<VideoViewRegistration> registration_;
};
