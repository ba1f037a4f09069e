#pragma once

#include <QWidget>
#include <string>

class QFrame;
class QLabel;
class QVBoxLayout;

// The pop-up with the QR code a student scans to buy a course. It draws only
// the answer for the course it last asked for, and hides when it loses focus.
class ClassCourseQrcodeBox : public QWidget {
  Q_OBJECT

public:
  explicit ClassCourseQrcodeBox(QWidget* parent = nullptr);

  // below: the box hangs under the invite button, else it stands above it.
  void ShowQrcode(const std::string& courseId, bool below);
  QLabel* QrcodeLabel() const { return qrcode_; }
  std::string CourseId() const { return course_id_; }

  void SlotGetClassCourseQRCodeEnd(int code, std::u16string message, std::string courseId,
                                   std::string content);

protected:
  void showEvent(QShowEvent* event) override;
  void focusOutEvent(QFocusEvent* event) override;

private:
  QFrame* frame_ = nullptr;
  QVBoxLayout* column_ = nullptr;
  QLabel* qrcode_ = nullptr;
  std::string course_id_;
};
