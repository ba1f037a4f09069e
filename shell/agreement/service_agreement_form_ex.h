#pragma once

#include <QString>
#include <string>

#include "ui_kit/base_window.h"

class LoadingPage;
class QLabel;
class QNetworkAccessManager;
class QNetworkReply;
class QScrollArea;

// A small window that shows one text page of the service (an agreement, a set
// of rules) under a title, downloaded once. One window per title.
class ServiceAgreementFormEx : public BaseWindow {
  Q_OBJECT

public:
  static constexpr char16_t kClassName[] = u"ServiceAgreementFormEx";
  static constexpr int kWidth = 668;
  static constexpr int kHeight = 472;
  static constexpr int kLoadingWidth = 640;
  static constexpr int kLoadingHeight = 405;
  static constexpr int kLoadingDelayMs = 500;
  static constexpr int kDownloadDelayMs = 100;
  // A page longer than this (after decompression) is not shown.
  static constexpr qint64 kMaxPageBytes = 4 * 1024 * 1024;

  // Raises the open window of this title, else opens one.
  static ServiceAgreementFormEx* ShowServiceAgreement(const std::u16string& title,
                                                      const std::string& url);

  ServiceAgreementFormEx(const std::u16string& title, const std::string& url,
                         QWidget* parent = nullptr);

  std::u16string GetWindowClassName() const override;
  std::u16string GetWindowId() const override;
  void InitWindow() override;

  QLabel* ContentLabel() const { return content_label_; }
  LoadingPage* Loading() const { return loading_; }
  bool IsContentEmpty() const { return content_empty_; }
  int DownloadCount() const { return download_count_; }

signals:
  // The download ended and its text is shown (tests wait on it).
  void SignalContentShown();

public slots:
  void SlotClose();
  void SlotMin();
  void SlotAccessContent();

private:
  void BuildForm();
  void ShowContent(QNetworkReply* reply);

  QString url_;
  std::u16string title_;
  bool content_empty_ = true;
  int download_count_ = 0;
  QLabel* title_label_ = nullptr;
  QLabel* content_label_ = nullptr;
  QScrollArea* scroll_area_ = nullptr;
  QWidget* title_bar_ = nullptr;
  QWidget* body_ = nullptr;
  QWidget* min_button_ = nullptr;
  QWidget* close_button_ = nullptr;
  LoadingPage* loading_ = nullptr;
  QNetworkAccessManager* network_ = nullptr;
};
