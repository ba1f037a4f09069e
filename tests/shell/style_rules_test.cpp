#include <QDir>
#include <QApplication>
#include <QDirIterator>
#include <QFrame>
#include <QImage>
#include <QFile>
#include <QPushButton>
#include <QRegularExpression>
#include <functional>
#include <gtest/gtest.h>
#include <memory>
#include <vector>

#include "shell/agreement/service_agreement_form_ex.h"
#include "tests/support/program_style_sheets.h"
#include "shell/head_portrait/edit_head_portrait_form_ex.h"
#include "ui_kit/image_clip_window.h"
#include "ui_kit/image_view_form.h"
#include "ui_kit/video_player_form_ex.h"
#include "ui_kit/web_page.h"

namespace {

QString SourceDir() { return QString::fromLocal8Bit(qgetenv("VEXA_SOURCE_DIR")); }

// Each window with the named widgets that are drawn only by their style rule:
// without one a button is a blank grey square and a label plain text.
struct Window {
  const char* what;
  std::function<BaseWindow*()> make;
  std::vector<const char*> styled;
};

TEST(StyleRulesTest, EveryButtonAndNamedLookOfTheWindowsHasARule) {
  const QString sheets = ProgramStyleSheets();
  ASSERT_FALSE(sheets.isEmpty()) << "VEXA_SOURCE_DIR must name the source folder";
  const Window windows[] = {
      {"web page",
       [] { return new WebPage("https://localhost/poster", nullptr); },
       {"btn_poster_pre", "btn_poster_next", "btn_poster_close", "lb_text_302"}},
      {"video player",
       [] { return new VideoPlayerFormEx(nullptr); },
       {"btn_video_min_500", "btn_video_close_500", "btn_video_move_left_500", "wid_F2F2F2_500",
        "slider_video_volume", "lb_text_51"}},
      {"service agreement",
       [] { return new ServiceAgreementFormEx(u"Rules", "", nullptr); },
       {"btn_min_type_300", "lb_logo_white", "lb_text_314", "lb_text_502"}},
      {"head-portrait editor",
       [] { return new EditHeadPortraitFormEx({}); },
       {"btn_12", "btn_light_style2", "lb_seprator_4", "lb_seprator_dotted_1"}},
      {"picture viewer",
       [] { return new ImageViewForm(nullptr); },
       {"btn_close", "btn_close2", "btn_pre", "btn_next", "lab_num", "wid_image", "btn_normal",
        "btn_max", "btn_restore", "btn_magnify", "btn_reduce", "btn_rotate", "btn_save"}},
      {"picture clip window",
       [] { return new ImageClipWindow(nullptr); },
       {"lab_top_left", "lab_top_right", "lab_bottom_left", "lab_bottom_right"}},
  };
  for (const Window& window : windows) {
    std::unique_ptr<BaseWindow> made(window.make());
    made->InitWindow();
    for (const QPushButton* button : made->findChildren<QPushButton*>()) {
      EXPECT_TRUE(SheetsStyle(sheets, button->objectName()))
          << window.what << ": button " << button->objectName().toStdString();
    }
    for (const char* name : window.styled) {
      EXPECT_NE(made->findChild<QWidget*>(name), nullptr) << window.what << ": " << name;
      EXPECT_TRUE(SheetsStyle(sheets, name)) << window.what << ": " << name;
    }
  }
  EXPECT_TRUE(SheetsStyle(sheets, "btn_video_move_right_500")) << "the open playlist's handle";
}

TEST(StyleRulesTest, EveryPictureTheRulesNameExists) {
  const QString sheets = ProgramStyleSheets();
  QRegularExpressionMatchIterator urls =
      QRegularExpression(R"(url\(([^)]+)\))").globalMatch(sheets);
  int count = 0;
  while (urls.hasNext()) {
    const QString path = urls.next().captured(1).trimmed();
    const QString file = path.startsWith(":") ? path : SourceDir() + "/" + path;
    EXPECT_TRUE(QFile::exists(file)) << path.toStdString();
    ++count;
  }
  EXPECT_GT(count, 20);
}

// A list whose box the rules style but not its button gets the platform's raised
// button drawn into the flat box.
TEST(StyleRulesTest, EveryListTheRulesStyleHasItsButtonStyledToo) {
  const QString sheets = ProgramStyleSheets();
  QRegularExpressionMatchIterator boxes =
      QRegularExpression(R"(QComboBox#(\w+)\s*[,{])").globalMatch(sheets);
  int count = 0;
  while (boxes.hasNext()) {
    const QString name = boxes.next().captured(1);
    EXPECT_TRUE(sheets.contains("QComboBox#" + name + "::drop-down")) << name.toStdString();
    ++count;
  }
  EXPECT_GT(count, 2);
}

// The viewer's frame has a framed look with transparent corners and a
// maximized look that fills the screen to its edges; the window switches
// between them by a property its rules select by.
TEST(StyleRulesTest, TheViewerFrameFollowsTheWindowBetweenFramedAndMaximized) {
  ScopedProgramLooks looks;
  ASSERT_TRUE(looks.Loaded()) << "VEXA_SOURCE_DIR must name the source folder";
  {
    ImageViewForm viewer(nullptr);
    viewer.InitWindow();
    viewer.resize(700, 500);
    viewer.show();
    auto* frame = viewer.findChild<QFrame*>("frame", Qt::FindDirectChildrenOnly);
    ASSERT_NE(frame, nullptr);
    // Only what the frame's own rules draw: no window background, no children.
    const auto corner_alpha = [frame]() {
      QImage image(frame->size(), QImage::Format_ARGB32_Premultiplied);
      image.fill(Qt::transparent);
      frame->render(&image, QPoint(), QRegion(), QWidget::RenderFlags());
      return qAlpha(image.pixel(1, 1));
    };
    EXPECT_EQ(corner_alpha(), 0) << "framed";
    viewer.Maximize();
    EXPECT_GT(corner_alpha(), 200) << "maximized";
    viewer.Restore();
    EXPECT_EQ(corner_alpha(), 0) << "restored";
  }
}

// Looks live in the style sheets, where a window's rules can be read and
// changed in one place; a sheet set in code would override them unseen.
TEST(StyleRulesTest, NoWindowCodeSetsAStyleSheetOfItsOwn) {
  const QRegularExpression inline_sheet(R"(setStyleSheet\s*\()");
  int files = 0;
  for (const char* folder : {"ui_kit", "shell", "diagnostics"}) {
    QDirIterator it(SourceDir() + "/" + folder, {"*.cpp", "*.h"}, QDir::Files,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
      QFile file(it.next());
      ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << file.fileName().toStdString();
      EXPECT_FALSE(QString::fromUtf8(file.readAll()).contains(inline_sheet))
          << file.fileName().toStdString();
      ++files;
    }
  }
  EXPECT_GT(files, 50) << "VEXA_SOURCE_DIR must name the source folder";
}

}  // namespace
