#pragma once

#include <string>
#include <vector>

#include "platform/nbase/weak_callback.h"
#include "ui_kit/base_window.h"

class QLabel;
class QListWidget;
class QPushButton;

// The pages of one downloaded error book: numbered thumbnails on the left and
// the chosen page large on the right. One window per book name.
class ErrorBookPreviewFormEx : public BaseWindow, public nbase::SupportWeakCallback {
  Q_OBJECT

public:
  static constexpr int kPageWidth = 600;
  static constexpr int kPageHeight = 550;

  explicit ErrorBookPreviewFormEx(const std::u16string& name, QWidget* parent = nullptr);

  std::u16string GetWindowClassName() const override;
  std::u16string GetWindowId() const override { return window_id_; }
  void InitWindow() override;

  void AddPages(const std::vector<std::u16string>& pages);
  void SetCurrentPage(const std::u16string& path) { current_page_ = path; }
  const std::u16string& CurrentPage() const { return current_page_; }
  void ShowCurrentPage();

  QLabel* TitleLabel() const { return lb_title_; }
  QLabel* PageLabel() const { return lb_main_; }
  QListWidget* PageList() const { return list_; }
  QPushButton* CloseButton() const { return btn_close_; }

public slots:
  void SlotClose();
  void SlotSetPicture();

private:
  void BuildForm();
  void OnThumbnailClicked(const std::u16string& path);

  std::u16string current_page_;
  std::u16string window_id_;
  QWidget* wid_main_ = nullptr;
  QWidget* wid_title_ = nullptr;
  QLabel* lb_title_ = nullptr;
  QLabel* lb_topic_ = nullptr;
  QPushButton* btn_close_ = nullptr;
  QListWidget* list_ = nullptr;
  QLabel* lb_main_ = nullptr;
};

// Activates the book's open window, or opens one on its first page. An empty
// page list opens nothing and gives null.
ErrorBookPreviewFormEx* ShowErrorBookPreview(const std::vector<std::u16string>& pages,
                                             const std::u16string& name);
