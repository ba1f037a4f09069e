/*
 * Holds compile-time UTF-16 strings, one per window class, and no logic; as each is defined
 * inline, the source files that include this header share one array per name instead of getting
 * their own copies.
 */
#pragma once

// Registry keys of the windows derived from BaseWindow. Each window class sets
// its kClassName from here; the key equals the class name except for
// ClassCourseBillFormEx.
namespace window_class_names {

inline constexpr char16_t kEditHeadPortraitFormEx[] = u"EditHeadPortraitFormEx";
// Each constant is a zero-terminated array, so its size counts the terminator: this one has 11
// elements for 10 letters. Comparing two of them with == compares addresses; compare the text
// through a string or string view.
inline constexpr char16_t kMainWindow[] = u"MainWindow";
inline constexpr char16_t kMoveFileToFolderForm[] = u"MoveFileToFolderForm";
inline constexpr char16_t kViewNoteFormEx[] = u"ViewNoteFormEx";
inline constexpr char16_t kEvaluateDetailFormEx[] = u"EvaluateDetailFormEx";
inline constexpr char16_t kOne2OneBillFormEx[] = u"One2OneBillFormEx";
// The text has no Ex, unlike the constant's name. Deriving a key from the identifier would give a
// different string here, so use the constant itself.
inline constexpr char16_t kClassCourseBillFormEx[] = u"ClassCourseBillForm";
inline constexpr char16_t kExclusiveBillFormEx[] = u"ExclusiveBillFormEx";
inline constexpr char16_t kMainLoginForm[] = u"MainLoginForm";
inline constexpr char16_t kUpdateFormEx[] = u"UpdateFormEx";
inline constexpr char16_t kShowQrcodeBox[] = u"ShowQrcodeBox";
inline constexpr char16_t kCallWindow[] = u"CallWindow";
inline constexpr char16_t kMissedCallsFormEx[] = u"MissedCallsFormEx";
inline constexpr char16_t kMainClassroomFormEx[] = u"MainClassroomFormEx";
inline constexpr char16_t kMultiVideoForm[] = u"MultiVideoForm";
inline constexpr char16_t kListOfClassroomCamera[] = u"ListOfClassroomCamera";
inline constexpr char16_t kMagnifyVideoForm[] = u"MagnifyVideoForm";
inline constexpr char16_t kImageClipWindow[] = u"ImageClipWindow";
inline constexpr char16_t kImageViewForm[] = u"ImageViewForm";
inline constexpr char16_t kVideoPlayerFormEx[] = u"VideoPlayerFormEx";
inline constexpr char16_t kFeedbackFormEx[] = u"FeedbackFormEx";
inline constexpr char16_t kCrashFormEx[] = u"CrashFormEx";
inline constexpr char16_t kWebPage[] = u"WebPage";
inline constexpr char16_t kServiceAgreementFormEx[] = u"ServiceAgreementFormEx";
inline constexpr char16_t kErrorBookPreviewFormEx[] = u"ErrorBookPreviewFormEx";
inline constexpr char16_t kAddFriendForm[] = u"AddFriendForm";
inline constexpr char16_t kVideoDetectForm[] = u"VideoDetectForm";
inline constexpr char16_t kTipTemplateForm[] = u"TipTemplateForm";
inline constexpr char16_t kClassOnlineWindow[] = u"ClassOnlineWindow";
inline constexpr char16_t kUploadProgressWindow[] = u"UploadProgressWindow";
inline constexpr char16_t kClassOnlineSummaryWindow[] = u"ClassOnlineSummaryWindow";
// This text is also the tail of One2OneBillFormEx and ExclusiveBillFormEx, so keys have to be
// matched whole, not by their ending.
inline constexpr char16_t kBillFormEx[] = u"BillFormEx";
inline constexpr char16_t kLargeEvaluateFormEx[] = u"LargeEvaluateFormEx";
inline constexpr char16_t kInClassCoursewareForm[] = u"InClassCoursewareForm";
inline constexpr char16_t kDeviceDetectPopFormEx[] = u"DeviceDetectPopFormEx";
inline constexpr char16_t kPPTUploadProgressWindow[] = u"PPTUploadProgressWindow";

}  // namespace window_class_names
