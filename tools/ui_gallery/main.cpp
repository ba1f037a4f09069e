/*
 * Renders the registered gallery pages to PNG files in a given folder and reports pages that come
 * out blank, show raw text keys or cannot be written. Other files register their makers before
 * main starts; main then sets up the application, resources and helper thread, and walks the pages
 * in name order. For each page in its shard it calls the maker, renders the widget, collects raw
 * keys and deletes the widget. The exit code tells a script whether the run succeeded.
 */
#include <QApplication>
#include <QDir>
#include <QImage>
#include <QLayout>
#include <QPixmap>
#include <QTemporaryDir>
#include <QTextStream>
#include <algorithm>
#include <future>
#include <map>
#include <string>

#include "foundation/app_resources.h"
#include "foundation/base_thread_manager.h"
#include "foundation/task_post.h"
#include "foundation/widgets/shadow_templates.h"
#include "foundation/widgets/style_sheet.h"
#include "lesson/board/lesson_board_start_up.h"
#include "shell/startup/translation_start_up.h"
#include "ui_kit/kit_resources.h"
#include "gallery.h"
#include "raw_text_keys.h"

// LeakSanitizer looks this function up by its C name, so it must stay outside the namespace. Leaks
// with one of these libraries in their stack are not reported.
extern "C" const char* __lsan_default_suppressions() {
  return "leak:libQt5Gui.so\nleak:libQt5Core.so\nleak:libQt5Widgets.so\nleak:libfontconfig.so\n"
         "leak:libqoffscreen.so\n";
}

namespace {

// The map is created on first use because registrations run during static initialisation, whose
// order across files is not fixed. Being sorted by name, it also gives each page the same number
// in every shard's run.
std::map<std::string, GalleryPageFactory>& Pages() {
  static std::map<std::string, GalleryPageFactory> pages;
  return pages;
}

// Blank: nothing drawn at all, or every pixel the same colour.
bool IsBlank(const QImage& image) {
  if (image.isNull() || image.width() <= 0 || image.height() <= 0) {
    return true;
  }
  // In this format a pixel is one 32-bit QRgb, which the cast of the scan line below depends on.
  // Alpha is part of the comparison.
  const QImage argb = image.convertToFormat(QImage::Format_ARGB32);
  const QRgb first = argb.pixel(0, 0);
  for (int y = 0; y < argb.height(); ++y) {
    const auto* line = reinterpret_cast<const QRgb*>(argb.constScanLine(y));
    if (std::any_of(line, line + argb.width(), [first](QRgb pixel) { return pixel != first; })) {
      return false;
    }
  }
  return true;
}

// Pictures are read on the helper thread: what it was given, what it handed back to
// the GUI thread, and the layouts those replies changed, are done before a render
// is taken.
void SettleHelperThread() {
  QApplication::processEvents();
  // The promise is shared because the task must be copyable, and so that it lives until the helper
  // thread has finished with it.
  auto done = std::make_shared<std::promise<void>>();
  std::future<void> settled = done->get_future();
  // The wait ends once the helper reaches this task, after the ones queued before it. If posting
  // fails, nothing would ever set the promise and waiting would hang.
  if (PostTask(kThreadUiHelper, [done] { done->set_value(); })) {
    settled.wait();
  }
  QApplication::processEvents();
  QApplication::processEvents();
}

QImage Render(QWidget* widget) {
  widget->setAttribute(Qt::WA_DontShowOnScreen, false);
  widget->ensurePolished();
  if (widget->layout() != nullptr) {
    widget->layout()->activate();
  }
  // A size set by the maker with resize is kept, such as the slider's 200 by 24; a widget without
  // one is fitted to its content. Styles and layout are applied above, as they influence that fit.
  if (widget->size().isEmpty() || !widget->testAttribute(Qt::WA_Resized)) {
    widget->adjustSize();
  }
  widget->show();
  SettleHelperThread();
  return widget->grab().toImage();
}

// "--shard I/N" picks every N-th page from the I-th (0-based), so that N runs
// render disjoint shares of the gallery side by side.
struct GalleryShard {
  int index = 0;
  int count = 1;
  // With shard 1/3, pages 1, 4 and 7 are taken, and so on.
  bool Takes(int page) const { return page % count == index; }
};

// Accepts "0/4" to "3/4", but not "4/4", "1" or "1/0"; a count of zero would divide by zero in
// Takes. The shard may be written even when the result is false, so the caller must check the
// result before using it.
bool ParseGalleryShard(const QString& text, GalleryShard* shard) {
  const QStringList parts = text.split('/');
  bool index_ok = false;
  bool count_ok = false;
  if (parts.size() == 2) {
    shard->index = parts[0].toInt(&index_ok);
    shard->count = parts[1].toInt(&count_ok);
  }
  return index_ok && count_ok && shard->count > 0 && shard->index >= 0 &&
         shard->index < shard->count;
}

}  // namespace

QString GalleryScratchPath(const QString& name) {
  // The folder is made on first use and removed at normal exit, so files in it stay readable while
  // pages are rendered.
  static const QTemporaryDir folder;
  return folder.filePath(name);
}

// Registering a name again replaces the earlier maker without notice. The result is always true
// and exists so that a call can initialise a constant, which is what makes it run before main.
bool RegisterGalleryPage(const char* name, GalleryPageFactory factory) {
  Pages()[name] = std::move(factory);
  return true;
}

int main(int argc, char** argv) {
  // Must precede the QApplication, which picks its platform on construction. A platform chosen by
  // the caller is kept.
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
  }
  QApplication app(argc, argv);
  QTextStream err(stderr);
  QStringList args = QCoreApplication::arguments().mid(1);
  GalleryShard shard;
  // A malformed shard leaves three arguments in place, so the check below prints the usage.
  if (args.size() == 3 && args[0] == "--shard" && ParseGalleryShard(args[1], &shard)) {
    args = args.mid(2);
  }
  if (args.size() != 1) {
    err << "usage: ui_gallery [--shard I/N] <output folder>\n";
    return 2;
  }
  // Resolved before the working directory changes, or a relative folder would end up beside the
  // program.
  const QString output = QDir(args[0]).absolutePath();
  // Pictures and style sheets are addressed relative to the program's folder.
  QDir::setCurrent(QCoreApplication::applicationDirPath());
  InstallTranslation(&app);
  InitAppResources();
  InitUiKitResources();
  LoadStyleSheetFolder("res/qss/qss_default/");
  InitShadowEffects();
  // The stand-alone player shows the boards' native view, as in the program.
  StartLessonBoards();
  BaseThreadManager threads;
  threads.StartThreads(TaskThreadBit(kThreadUiHelper));
  if (!QDir().mkpath(output)) {
    err << "cannot create " << output << "\n";
    return 2;
  }
  int failures = 0;
  int rendered = 0;
  int page = -1;
  for (const auto& [name, factory] : Pages()) {
    // The counter also advances for skipped pages; the shards would otherwise overlap.
    if (!shard.Takes(++page)) {
      continue;
    }
    ++rendered;
    QWidget* widget = factory();
    const QImage image = widget != nullptr ? Render(widget) : QImage();
    // The keys are collected while the widget still exists.
    const QStringList raw_keys = widget != nullptr ? FindRawTextKeys(widget) : QStringList();
    delete widget;
    const QString path = output + "/" + QString::fromStdString(name) + ".png";
    // A blank page is not saved and counts one failure. A page with raw keys is still saved, so it
    // can count twice if writing fails too.
    if (IsBlank(image)) {
      err << "blank render: " << QString::fromStdString(name) << "\n";
      ++failures;
      continue;
    }
    if (!raw_keys.isEmpty()) {
      err << "untranslated keys on " << QString::fromStdString(name) << ": " << raw_keys.join(", ")
          << "\n";
      ++failures;
    }
    if (!image.save(path, "PNG")) {
      err << "cannot write " << path << "\n";
      ++failures;
    }
  }
  err << rendered << " of " << Pages().size() << " pages, " << failures << " failed\n";
  // A run that rendered nothing also fails, as happens to a shard whose index lies beyond the last
  // page. Usage and folder errors return 2 instead.
  return failures == 0 && rendered > 0 ? 0 : 1;
}
