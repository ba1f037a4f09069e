/*
 * Checks the QR-code box, of which one exists at a time. Showing it again while it is open changes
 * the text of the same box; after it is closed and deleted, the next call makes a new one.
 */
#include "login/ui/show_qrcode_box.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include "tests/support/flush_deletes.h"

namespace {

TEST(ShowQrcodeBoxTest, OneBoxShowsTheLatestTextAndAClosedBoxIsMadeAnew) {
  ShowQrcodeBoxWindow(u"电脑端暂不支持注册");
  QPointer<ShowQrcodeBox> first = GetShowQrcodeBox();
  ASSERT_FALSE(first.isNull());
  EXPECT_TRUE(first->isVisible());
  EXPECT_EQ(first->size(), QSize(320, 280));
  EXPECT_EQ(first->findChild<QLabel*>("lb_app_qrcode")->size(), QSize(120, 120));
  EXPECT_EQ(first->findChild<QLabel*>("lb_text_363")->text(),
            QStringLiteral("扫一扫，下载维克萨乐APP"));

  // The box is still open, so the pointer must stay the same and only the text change.
  ShowQrcodeBoxWindow(u"您还未成为老师");
  EXPECT_EQ(GetShowQrcodeBox(), first.data());
  EXPECT_EQ(first->TopText()->text(), QStringLiteral("您还未成为老师"));

  first->CloseButton()->click();
  // The closed box goes away with a deferred delete, after which both the QPointer and the lookup
  // are null.
  FlushDeletes();
  EXPECT_TRUE(first.isNull());
  EXPECT_EQ(GetShowQrcodeBox(), nullptr);

  ShowQrcodeBoxWindow(u"为了您的资金安全");
  ShowQrcodeBox* second = GetShowQrcodeBox();
  ASSERT_NE(second, nullptr);
  EXPECT_EQ(second->TopText()->text(), QStringLiteral("为了您的资金安全"));
  second->close();
  FlushDeletes();
}

}  // namespace
