#pragma once

#include <QImage>
#include <QLabel>
#include <QPixmap>
#include <QPoint>
#include <QPointer>
#include <QString>
#include <QWidget>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "foundation/observer_list.h"
#include "foundation/task_post.h"
#include "platform/nbase/weak_callback.h"

class EmojiForm;
class MyMenu;
class SendingFormUI;

// The input box under the open chat: text, emoji, pictures (file, screenshot,
// clipboard) and files to send, and press-to-talk voice. One box serves every
// session; the message centre tells it which one is shown.
class SendingForm : public QWidget, public nbase::SupportWeakCallback {
  Q_OBJECT

public:
  // The send limit in UTF-16 units; a picture or emoji counts as one.
  static constexpr int kMaxSendLength = 1500;
  static constexpr int64_t kAnimationTickUs = 300000;
  // Recordings this short or shorter are not sent.
  static constexpr int kMinVoiceMs = 500;

  // Runs the tick every delay (microseconds) on a task thread while its flag lives.
  using RepeatedPoster =
      std::function<void(const nbase::WeakCallback<StdClosure>& tick, int64_t delay_us)>;

  explicit SendingForm(QWidget* parent = nullptr);
  ~SendingForm() override;

  void SetSessionInfo(const std::string& session_id, int session_type);
  // A finished recording of a session; sent when it is the shown one and long enough.
  void OnAudioRecorded(const std::string& session_id, const std::string& path, int duration_ms);

  // Test seam: where the recording animation's ticks are posted.
  void SetRepeatedPoster(RepeatedPoster poster);

  QLabel* RecordingLabel() const { return recording_label_; }
  EmojiForm* EmojiPicker();
  MyMenu* CopyPasteMenu() const { return menu_.get(); }

public slots:
  void SlotClickedBtnSend();
  void SlotClickedBtnImg();
  void SlotClickedBtnFile();
  void SlotClickedBtnCutImg();
  void SlotClickedBtnEmoji();
  void SlotClickEmoji(const std::u16string& tag, const std::string& path);
  void SlotMixRichText(const QPixmap& picture);
  void SlotStartCaptureAudio();
  void SlotStopCaptureAudio();
  void SlotPlayAnimation();
  void SlotMenuRequest(const QPoint& point);

signals:
  void SignalPlayAnimation();

protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

private:
  // Puts the picture's thumbnail into the editor; the full picture is written on
  // the helper thread.
  void MixPicture(const QImage& picture);
  void SetUpButtons();
  void ConnectSignals();
  void RegisterSendingObserver();
  void StartAnimation();
  void StopAnimation();
  void SetInputText(const std::u16string& text);
  bool HandleEditorKey(QKeyEvent* event);
  void OnMenuItem(int id);

  std::unique_ptr<SendingFormUI> ui_;
  // A top-level pop-up, made once and shown again for every choice.
  std::unique_ptr<EmojiForm> emoji_picker_;
  std::string session_id_;
  QPointer<QLabel> recording_label_;
  int animation_frame_ = 0;
  nbase::WeakCallbackFlag animation_flag_;
  int session_type_ = 0;
  // A top-level pop-up, made on the first right-click.
  std::unique_ptr<MyMenu> menu_;
  ObserverRemover sending_registration_;
  RepeatedPoster repeated_poster_;
};
