#include "lesson/window/ui/class_online_left_bar_form_ex.h"

void ClassOnlineLeftBarFormEx::ResetImageUploads(int64_t) {}

void ClassOnlineLeftBarFormEx::CaptureAfterMinimise() {}

void ClassOnlineLeftBarFormEx::AddPicturesByName(const std::vector<std::string>&) {}

void ClassOnlineLeftBarFormEx::AddStartPagePictures(const std::vector<std::string>&) {}

void ClassOnlineLeftBarFormEx::AddPhonePictures(const std::vector<std::string>&) {}

void ClassOnlineLeftBarFormEx::CheckStudentPictures() {}

void ClassOnlineLeftBarFormEx::SlotSetImageProgress(double) {}

void ClassOnlineLeftBarFormEx::SlotUploadImageSuccess(std::vector<UploadImage>) {}

void ClassOnlineLeftBarFormEx::SlotHeartUpdateImage(std::vector<std::string>) {}

void ClassOnlineLeftBarFormEx::SlotDealScreenCapture(QPixmap) {}

void ClassOnlineLeftBarFormEx::SlotCaptureScreen() {}

void ClassOnlineLeftBarFormEx::SlotCaptureCancel() {}

void ClassOnlineLeftBarFormEx::SlotUploadImageFail(std::u16string) {}

void ClassOnlineLeftBarFormEx::AddLocalPictures() {}

void ClassOnlineLeftBarFormEx::UploadPictures(const std::vector<std::u16string>&) {}

void ClassOnlineLeftBarFormEx::UploadClippedPicture(const std::u16string&) {}

void ClassOnlineLeftBarFormEx::StartScreenCapture() {}

void ClassOnlineLeftBarFormEx::ShowRedDot(bool) {}
