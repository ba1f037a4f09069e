#include "im/ui/bubble/contents/file_bubble_form.h"

FileBubbleServices FileBubbleServices::Default() { return FileBubbleServices(); }

FileBubbleForm::FileBubbleForm(const FileBubbleInfo& info, QWidget* parent)
    : BaseBubbleForm(parent), info_(info) {}

void FileBubbleForm::SetSendState(int state) { ShowSendStateToast(state); }

std::string FileBubbleForm::LocalFileName(const std::string& display_name) { return display_name; }

QString FileBubbleForm::SizeText(int64_t bytes) { return QString::number(bytes); }

void FileBubbleForm::SlotAfterDownLoadSuccess(std::string) {}

void FileBubbleForm::SlotUpdateUploadProgress(int64_t, int64_t, int) {}

void FileBubbleForm::mousePressEvent(QMouseEvent* event) { BaseBubbleForm::mousePressEvent(event); }

void FileBubbleForm::paintEvent(QPaintEvent* event) { BaseBubbleForm::paintEvent(event); }

void FileBubbleForm::BuildWidgets() {}

void FileBubbleForm::ShowNameIconAndSize() {}

void FileBubbleForm::SetFileState(int state) { state_ = state; }

void FileBubbleForm::StartDownload() {}

void FileBubbleForm::OpenLocalFile() {}

void FileBubbleForm::OnUploadProgress(int64_t, int64_t) {}
