/*
 * Builds the teacher homepage on each of three tabs with full demo data, and once more for a
 * teacher with almost none. The page is not fed through the service: its reply slots are called
 * directly with code 0 and ready-made structures. Pictures do go through the fetcher, which draws
 * a small image into the gallery's scratch folder and answers with its path.
 */
#include <QImage>
#include <QPainter>
#include <QPushButton>

#include "gallery.h"
#include "homepage/ui/tea_detail_form.h"
#include "my_student/student_picture_fetch.h"
#include "service/api_request.h"

namespace {

// Draws a framed line on a tinted ground and returns the path of the saved file. The name depends
// on the seed alone, so the same seed writes the same file again.
std::string GalleryShowPicture(int seed) {
  const QString path = GalleryScratchPath(QString("gallery_show_%1.png").arg(seed));
  QImage image(320, 206, QImage::Format_RGB32);
  // The remainder keeps the hue within 0 to 359, the range fromHsv accepts. Seed 103 gives 103 *
  // 97 + 20 = 10011, and 10011 % 360 = 291.
  image.fill(QColor::fromHsv((seed * 97 + 20) % 360, 50, 240));
  QPainter painter(&image);
  painter.setPen(QPen(QColor(60, 60, 60), 4));
  painter.drawRect(30, 30, 260, 146);
  painter.drawLine(60, 90, 260, 90);
  // Painting has to be finished before the image is saved.
  painter.end();
  image.save(path);
  return path.toStdString();
}

TeacherBasicInfo GalleryTeacher() {
  TeacherBasicInfo info;
  info.name = u"王老师";
  info.gender = "1";
  info.averScore = 4.8;
  info.provinceName = u"北京";
  info.preferGrade = u"初二";
  info.preferSubject = u"数学";
  info.teachAge = 10;
  info.studentNum = 36;
  info.totalTeach = 12860;
  info.priceOnline = 2.5;
  info.description = u"北京师范大学数学系毕业，十年初中数学教学经验。\n擅长几何证明与函数综合题。";
  info.teachingShowVideos = {"https://cdn.example/show/intro.mp4"};
  info.teachingResultPics = {"https://cdn.example/result/1.png", "https://cdn.example/result/2.png",
                             "https://cdn.example/result/3.png"};
  // One case has a text of several lines and the other a single line, so the tab shows both
  // lengths.
  info.successCases = {
      {u"初二数学从72分到108分", u"2024年1月",
       u"学生基础薄弱，几何证明无从下手。\n每周两次一对一辅导，先补全等三角形，再练辅助线。\n期末考"
       u"试提高36分。"},
      {u"数学竞赛省二等奖", u"2022年11月", u"指导学生参加全国初中数学联赛，获省二等奖。"}};
  return info;
}

BaseEvaluationInfo GalleryAppraisals() {
  const char16_t* const parents[] = {u"林小雨妈妈", u"陈浩然爸爸", u"张可馨妈妈"};
  const char16_t* const messages[] = {u"王老师讲题很有耐心，孩子说终于听懂了几何证明。",
                                      u"上课节奏好，作业批改及时，孩子期中考试进步了20分！老师会根"
                                      u"据孩子的错题调整讲解，很有针对性，"
                                      u"每次课后都有总结，家长能看到学习情况。",
                                      u"孩子原来怕数学，现在愿意主动做题了。"};
  const double scores[] = {5, 4.5, 4};
  BaseEvaluationInfo info;
  for (int i = 0; i < 3; ++i) {
    AppraiseItemInfo item;
    item.parentName = parents[i];
    item.message = messages[i];
    item.score = scores[i];
    // Each appraisal lies three days, or 259200 seconds, before the one above it: 1709254800, then
    // 1708995600, then 1708736400.
    item.gmtAppraise = 1709254800 - i * 86400 * 3;
    info.appraiseList.push_back(item);
  }
  return info;
}

// The page as a teacher sees it with every reply in, on the given tab.
QWidget* MakeTeacherHomepage(TeaDetailForm::Tab tab) {
  // The page's own requests are swallowed, so no reply can arrive beside the ones handed over
  // below.
  SetApiRequestSender([](const ApiRequest&, const ApiResultCallback&) {});
  // The seed is the character code of the URL's last character, so URLs with the same ending share
  // one picture: those ending in "g" give seed 103. The URL must not be empty, as back() needs a
  // character.
  SetStudentPictureFetcher([](const std::string& url, const std::string&, const std::string&,
                              StudentPictureDone done) { done(GalleryShowPicture(url.back())); });
  auto* page = new TeaDetailForm;
  page->resize(830, 640);
  page->SlotGetTeaDetailInfoEnd(0, u"", GalleryTeacher());
  page->SlotGetAppraiseEnd("10001", 0, u"", GalleryAppraisals());
  page->TabButton(tab)->setChecked(true);
  // Both hooks are process-wide and are cleared once the page has been fed, so they do not carry
  // over to the next page.
  SetApiRequestSender({});
  SetStudentPictureFetcher({});
  return page;
}

// A new teacher: no shows, cases or appraisals.
QWidget* MakeEmptyTeacherHomepage() {
  auto* page = new TeaDetailForm;
  page->resize(830, 640);
  TeacherBasicInfo info;
  info.name = u"李老师";
  info.gender = "0";
  info.description = u"刚加入平台的英语老师。";
  page->SlotGetTeaDetailInfoEnd(0, u"", info);
  // A default-made structure stands for a successful reply with no appraisals in it.
  page->SlotGetAppraiseEnd("10002", 0, u"", BaseEvaluationInfo());
  page->TabButton(TeaDetailForm::kTabSuccessCase)->setChecked(true);
  return page;
}

// The chain relies on RegisterGalleryPage returning true: a false would end the evaluation and
// leave the pages after it unregistered.
const bool kTeacherHomepageRegistered =
    RegisterGalleryPage("teacher_homepage_profile",
                        [] { return MakeTeacherHomepage(TeaDetailForm::kTabProfile); }) &&
    RegisterGalleryPage("teacher_homepage_cases",
                        [] { return MakeTeacherHomepage(TeaDetailForm::kTabSuccessCase); }) &&
    RegisterGalleryPage("teacher_homepage_appraisals",
                        [] { return MakeTeacherHomepage(TeaDetailForm::kTabEvaluation); }) &&
    RegisterGalleryPage("teacher_homepage_empty", &MakeEmptyTeacherHomepage);

}  // namespace
