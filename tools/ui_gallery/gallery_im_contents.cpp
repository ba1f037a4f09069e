/*
 * Builds one gallery page that stacks sample chat bubbles in a column, without going through a
 * message list. Small factories fill an info record, construct the matching form from it and
 * return a raw pointer; MakeContents adds each form to the page's layout, which makes the page its
 * parent and owner. The direction travels twice, once inside the record and once as the argument
 * that picks the side of the column, and the two have to agree. The page is registered by the
 * initialiser of a namespace-scope constant, so nothing here calls the maker directly.
 */
#include <QGridLayout>
#include <QLabel>
#include <QPainter>
#include <QProgressBar>
#include <QVBoxLayout>

#include "gallery.h"
#include "im/ui/bubble/contents/audio_bubble_form.h"
#include "im/ui/bubble/contents/callout_bubble_form.h"
#include "im/ui/bubble/contents/error_book_tip_bubble_form.h"
#include "im/ui/bubble/contents/file_bubble_form.h"
#include "im/ui/bubble/contents/image_bubble_form.h"
#include "im/ui/bubble/contents/rich_text_bubble_form.h"
#include "im/ui/bubble/contents/system_bubble_form.h"

namespace {

// Sets the fields that the records on this page share. Info cannot be deduced from the arguments,
// so callers name it; it must be default-constructible and have both setters.
template <typename Info>
Info Record(int direction) {
  Info info;
  info.SetDirection(direction);
  info.SetSessionId("s_lin_xiaoyu");
  return info;
}

RichTextBubbleForm* Text(const std::string& text, int direction) {
  auto info = Record<RichTextBubbleInfo>(direction);
  info.SetText(text);
  return new RichTextBubbleForm(info);
}

ImageBubbleForm* Picture(int direction) {
  auto info = Record<ImageBubbleInfo>(direction);
  info.SetDisplaySize(300, 180);
  auto* form = new ImageBubbleForm(info);
  // The pixmap has the same 300 by 180 size as the record announces. A new QPixmap holds undefined
  // pixels, so the fill has to come before the shapes.
  QPixmap picture(300, 180);
  picture.fill(QColor(0xbf, 0xdc, 0xf7));
  QPainter painter(&picture);
  painter.setBrush(QColor(0x4a, 0x90, 0xe2));
  painter.setPen(Qt::NoPen);
  painter.drawEllipse(QPoint(90, 70), 40, 40);
  painter.setBrush(QColor(0x3d, 0xc2, 0x7b));
  painter.drawRect(0, 120, 300, 60);
  // Ends painting before the pixmap is passed on; the painter would otherwise stay active on it
  // until the function returns.
  painter.end();
  form->SetImage(picture);
  return form;
}

FileBubbleForm* File(const std::string& name, const std::string& extension, int64_t size,
                     int direction, bool on_disk) {
  auto info = Record<FileBubbleInfo>(direction);
  info.SetDisplayName(name);
  info.SetExtension(extension);
  info.SetFileSize(size);
  // Only a path is recorded, such as /tmp/ followed by the display name; no file is created here.
  // When on_disk is false the record keeps its default path.
  if (on_disk) {
    info.SetLocalPath(u"/tmp/" + QString::fromStdString(name).toStdU16String());
  }
  return new FileBubbleForm(info);
}

FileBubbleForm* Uploading() {
  auto info = Record<FileBubbleInfo>(kBubbleOwn);
  info.SetDisplayName("课堂讲义-第三单元.zip");
  info.SetExtension(".zip");
  // 3 << 20 is 3 * 1,048,576 = 3,145,728 bytes, or 3 MiB.
  info.SetFileSize(3 << 20);
  // The sending state goes into the record before the form is built from it, while the progress,
  // 45 out of 100, is given to the finished form.
  info.transfer_state = kFileTransferSending;
  auto* form = new FileBubbleForm(info);
  form->SlotUpdateUploadProgress(45, 100, 0);
  return form;
}

CalloutBubbleForm* Call(const std::u16string& text, int direction) {
  auto info = Record<CalloutBubbleInfo>(direction);
  info.SetText(text);
  return new CalloutBubbleForm(info);
}

AudioBubbleForm* Voice(int seconds, int direction) {
  auto info = Record<AudioBubbleInfo>(direction);
  // Converts seconds to thousandths: 7 becomes 7000.
  info.SetDuration(seconds * 1000);
  return new AudioBubbleForm(info);
}

SystemBubbleForm* System(const std::u16string& text) {
  auto info = Record<SystemBubbleInfo>(kBubbleCentred);
  info.SetText(text);
  return new SystemBubbleForm(info);
}

ErrorBookTipBubbleForm* Reminder(const std::u16string& text, int action) {
  auto info = Record<ErrorBookBubbleInfo>(kBubbleCentred);
  info.SetText(text);
  // The caller's number is stored unchanged; the page passes 1 and 2 so that both kinds of
  // reminder appear.
  info.content_type = action;
  return new ErrorBookTipBubbleForm(info);
}

// Every content kind, the peer's at the left and the teacher's at the right, as
// the rows of a chat would place them.
QWidget* MakeContents() {
  auto* page = new QWidget();
  page->setObjectName(QStringLiteral("wid_5"));
  // The id selector limits the grey to the page itself; a bare rule would cascade to the bubbles
  // inside it.
  page->setStyleSheet(QStringLiteral("QWidget#wid_5 { background-color: #f2f4f7; }"));
  page->setAttribute(Qt::WA_StyledBackground);
  auto* column = new QVBoxLayout(page);
  column->setContentsMargins(20, 20, 20, 20);
  column->setSpacing(14);
  // Any direction other than own or centred falls through to the left. Giving an alignment also
  // stops the layout from stretching a bubble across the whole column, so each keeps its own
  // width.
  const auto add = [column](QWidget* content, int direction) {
    const Qt::Alignment side = direction == kBubbleOwn       ? Qt::AlignRight
                               : direction == kBubbleCentred ? Qt::AlignHCenter
                                                             : Qt::AlignLeft;
    column->addWidget(content, 0, side);
  };
  add(System(u"林小雨加入了群聊"), kBubbleCentred);
  add(Text("老师好[微笑]", kBubbleReceived), kBubbleReceived);
  add(Text("今天的作业我做完了，第三题的<b>受力分析</b>有点不确定，"
           "能帮我看看吗？https://example.com/a/very/long/link/that/has/no/spaces/at/all",
           kBubbleReceived),
      kBubbleReceived);
  add(Text("好的，发过来我看看", kBubbleOwn), kBubbleOwn);
  add(Picture(kBubbleReceived), kBubbleReceived);
  add(Voice(7, kBubbleReceived), kBubbleReceived);
  add(Voice(12, kBubbleOwn), kBubbleOwn);
  add(File("第三单元练习.pdf", ".pdf", 2 << 20, kBubbleReceived, false), kBubbleReceived);
  add(File("错题整理.docx", ".docx", 512 * 1024, kBubbleReceived, true), kBubbleReceived);
  add(Uploading(), kBubbleOwn);
  add(Call(u"通话时长 00:12:34", kBubbleOwn), kBubbleOwn);
  add(Call(u"对方已取消", kBubbleReceived), kBubbleReceived);
  add(Reminder(u"林小雨的错题本里有3道新错题，其中2道是受力分析，建议及时讲解并布置同类练习。", 1),
      kBubbleCentred);
  add(Reminder(u"林小雨已有3天没有订正错题", 2), kBubbleCentred);
  // The width is fixed first because wrapped text makes the height depend on it; adjustSize then
  // finds the height for 560 pixels, of which the margins leave 520 for the bubbles.
  page->setFixedWidth(560);
  page->adjustSize();
  return page;
}

const bool kContents = RegisterGalleryPage("im_bubble_contents", &MakeContents);

}  // namespace
