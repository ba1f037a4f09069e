/*
 * Checks loading a picture into an image of a fixed size. The picture keeps its proportions, is
 * centred, and white fills the rest; a file that cannot be loaded gives an all-white image of the
 * requested size instead of a null one.
 */
#include "foundation/widgets/fitted_image.h"

#include <gtest/gtest.h>

#include <QTemporaryDir>

namespace {

TEST(FittedImageTest, MissingFileGivesWhiteImage) {
  const QImage image = LoadImageFitted(u"/nonexistent/picture.png", 40, 30);
  ASSERT_EQ(image.size(), QSize(40, 30));
  EXPECT_EQ(image.format(), QImage::Format_ARGB32);
  EXPECT_EQ(image.pixel(0, 0), qRgb(255, 255, 255));
  EXPECT_EQ(image.pixel(39, 29), qRgb(255, 255, 255));
}

TEST(FittedImageTest, WidePictureIsCentredVertically) {
  QTemporaryDir dir;
  QImage picture(100, 50, QImage::Format_RGB32);
  picture.fill(Qt::red);
  const QString path = dir.filePath("wide.png");
  ASSERT_TRUE(picture.save(path));
  const QImage image = LoadImageFitted(path.toStdU16String(), 40, 40);
  ASSERT_EQ(image.size(), QSize(40, 40));
  // Scaled to 40 x 20 at offset (0, 10).
  EXPECT_EQ(image.pixel(20, 5), qRgb(255, 255, 255));
  EXPECT_EQ(image.pixel(20, 20), qRgb(255, 0, 0));
  // The picture covers rows 10 to 29 over the full width, so this point lies just inside the top
  // left corner, while rows 5 and 34 fall into the white bands.
  EXPECT_EQ(image.pixel(0, 11), qRgb(255, 0, 0));
  EXPECT_EQ(image.pixel(20, 34), qRgb(255, 255, 255));
}

}  // namespace
