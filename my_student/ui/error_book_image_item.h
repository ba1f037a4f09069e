#pragma once

#include <QWidget>
#include <string>

#include "foundation/records/error_subject_item.h"
#include "platform/nbase/weak_callback.h"

class QLabel;

// One tile of a student's error book: the note's picture, downloaded into the
// picture folder, above its name; pressing it opens the picture in the viewer.
class ErrorBookImageItem : public QWidget, public nbase::SupportWeakCallback {
  Q_OBJECT

public:
  explicit ErrorBookImageItem(QWidget* parent = nullptr);

  void SetErrorItem(ErrorSubjectItem item);
  void SetNewMarkVisible(bool visible);

  // Written by the list before SetErrorItem; UTF-16, ending with a separator.
  std::u16string picture_folder;

  const ErrorSubjectItem& Item() const { return item_; }
  QLabel* Picture() const { return lb_img_; }
  QLabel* Title() const { return lb_title_; }
  QLabel* NewMark() const { return lb_icon_new_; }

signals:
  void SignalSetImg(std::string path);

protected:
  void mousePressEvent(QMouseEvent* event) override;

private slots:
  void SlotSetImg(std::string path);

private:
  ErrorSubjectItem item_;
  QLabel* lb_img_ = nullptr;
  QLabel* lb_title_ = nullptr;
  QLabel* lb_icon_new_ = nullptr;
};
