#pragma once

#include <memory>
#include <string>

#include "foundation/request_generation.h"
#include "platform/nbase/weak_callback.h"
#include "ui_kit/base_window.h"

class TipTemplateFormUI;
struct MemberInfo;

// The pop-up that offers a ready reminder about a student's error book: the
// student's name and the template text, to edit in the input box or send at once.
// One window at a time; opening it for another student reloads it.
class TipTemplateForm : public BaseWindow, public nbase::SupportWeakCallback {
  Q_OBJECT

public:
  static constexpr char16_t kClassName[] = u"TipTemplateForm";

  explicit TipTemplateForm(const std::string& account, QWidget* parent = nullptr);
  ~TipTemplateForm() override;

  std::u16string GetWindowClassName() const override;
  std::u16string GetWindowId() const override;
  void InitWindow() override {}

  // Shows the template, then the student's name in front of it once the profile comes.
  void LoadTemplate(const std::string& account);
  QString Text() const;

public slots:
  void SlotClose();
  void SlotChangeTextClicked();
  void SlotSendClicked();

private:
  void SetUpLook();
  void ShowProfile(const MemberInfo& info);

  std::unique_ptr<TipTemplateFormUI> ui_;
  std::string account_;
  // Only the reply for the student shown now fills the text.
  RequestGeneration profile_requests_;
};

// Raises the open reminder window with this student's text, or opens one.
void ShowTipTemplateForm(const std::string& account);
