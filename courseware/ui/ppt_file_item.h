#pragma once

#include <functional>
#include <string>

#include "courseware/ui/base_file_item.h"

class QTimer;

// The tile of a PPT, PPTX or PDF deck: conversion state with its
// pseudo-progress, the bought mark, and the download into a folder the
// teacher picks, remembered in the downloaded-courseware store.
class PPTFileItem : public BaseFileItem {
  Q_OBJECT

public:
  using TickObserver = std::function<void(double tick_count)>;

  PPTFileItem(int width, int height, QWidget* parent);
  ~PPTFileItem() override;

  using BaseFileItem::GetCoursewareInfo;
  void SetName(const std::u16string& name) override;
  void SetProgressVisible(bool show) override;
  void Download() override;
  void CheckDownloaded(DownloadedAnswer answer) override;
  void SetPPTInfo(const H5DocItemInfo& item) override;
  const H5DocItemInfo& GetPPTInfo() const override;
  BaseCoursewareInfo GetCoursewareInfo() override;
  int64_t GetItemId() override;
  void ShowInfo() override;
  // Starts the conversion pseudo-progress.
  void OnUploadFinished() override;
  bool CanDownload() override;

  // The page picture's address; "" past the page count.
  std::string GetPageUrl(int page) const;
  void SetConvertState(int state);
  // Brings the downloaded flag and the local path up to date from the store; the
  // files are looked at on the UI-helper thread.
  void RefreshDownloadedState();
  // folder ends with a separator.
  void StartDownload(const std::u16string& folder, const std::u16string& name);
  void SetTickObserver(TickObserver observer);
  // Continues an earlier pseudo-progress.
  void SetTickCount(int tick_count) { tick_count_ = tick_count; }

  QTimer* ConversionTimer() const { return conversion_timer_; }
  QTimer* FailureLabelTimer() const { return failure_label_timer_; }
  // The store key of a deck.
  static std::string RecordKey(int64_t id);
  // The first free "name_N.ext" (N from 2) in folder, or the 99th.
  static std::u16string AlternativeName(const std::u16string& folder,
                                        const std::u16string& file_name);

signals:
  void SignalDownloadPPTEnd();
  void SignalDownloadPPTProgress(double value);

public slots:
  void SlotDownloadPPTEnd();
  void SlotDownloadPPTProgress(double value);
  void SlotTimeOut();

private:
  // Whether the stored and the known local copy exist.
  struct CopiesOnDisk {
    bool stored = false;
    bool local = false;
  };
  // The answer's second value: the local path names a file.
  using RefreshAnswer = std::function<void(bool downloaded, bool local_exists)>;

  void Refresh(RefreshAnswer answer);
  // The check's result, unless the store or the local path changed meanwhile.
  void Refreshed(const std::string& text, const std::u16string& local, const CopiesOnDisk& found,
                 RefreshAnswer answer);
  void DownloadInto(const std::u16string& chosen);
  void ConversionTick();
  void DownloadAnswered(int answer, const std::u16string& folder, const std::u16string& name,
                        const std::u16string& alternative);

  H5DocItemInfo record_;
  QTimer* conversion_timer_ = nullptr;
  int tick_count_ = 0;
  QTimer* failure_label_timer_ = nullptr;
  TickObserver tick_observer_;
};
