#pragma once

#include <QLabel>
#include <cstdint>
#include <memory>
#include <string>

#include "im/ui/list/base_bubble_list_form.h"
#include "im/ui/list/bubble_list_services.h"

class ImageBubbleForm;

// A list in time order with a history button on top, a time label wherever two
// neighbouring messages lie five minutes or more apart, older messages loaded when
// asked for or when the view reaches the top, and pictures fetched in the
// background. The one-to-one and team lists differ only in their rows, contents
// and session type.
class HistoryBubbleListForm : public BaseBubbleListForm {
  Q_OBJECT

public:
  static constexpr int kHistoryPageSize = 20;

  // Replaces what the list asks of the program (tests).
  void SetServices(BubbleListServices services) { services_ = std::move(services); }

signals:
  void SignalDownLoadImageSuccess(std::string local_path, std::string msg_id);

public slots:
  void SlotScrollListValueChanged(int value);
  void SlotClickedButtonHistory();
  void SlotDownLoadImageSuccess(std::string local_path, std::string msg_id);

protected:
  HistoryBubbleListForm(const std::string& session_id, int width, int session_type,
                        int label_height);

  BubbleEntry* InsertBubble(std::unique_ptr<BubbleEntry> entry, bool live) override;
  void UpdateBubbleTime(const std::string& msg_id, int64_t time) override;
  QWidget* CreateTimeLabel(int64_t time) override;
  bool KeepsRowsOf(const BubbleEntry& entry) const override;
  bool RefillTimeLabel(QWidget* label, int64_t time) override;
  // The contents both lists share.
  BaseBubbleForm* CreateRichTextContent(const RichTextBubbleInfo& info) override;
  BaseBubbleForm* CreateImageContent(const ImageBubbleInfo& info) override;
  BaseBubbleForm* CreateAudioContent(const AudioBubbleInfo& info) override;
  BaseBubbleForm* CreateFileContent(const FileBubbleInfo& info) override;
  BaseBubbleForm* CreateCalloutContent(const CalloutBubbleInfo& info) override;
  BaseBubbleForm* CreateSystemContent(const SystemBubbleInfo& info) override;

private:
  void CreateHistoryButton();
  // Shows a picture content's picture: fetched from its URL, else its local file;
  // without either it stays empty.
  BaseBubbleForm* ShowPictureOf(ImageBubbleForm* content, const ImageBubbleInfo& info);
  size_t FindTimePosition(int64_t time) const;
  void InsertTimeLabel(size_t index, int64_t time);
  void FollowNewMessage(const std::string& accid, bool muted);
  void ShowArrivedPicture(const BubbleEntry* entry, ImageBubbleForm* content);

  BubbleListServices services_ = BubbleListServices::Program();
  int session_type_ = 0;
  int label_height_ = 0;
  // No row's time exceeds this; a message at or after it goes to the end at once.
  int64_t latest_time_ = INT64_MIN;
};
