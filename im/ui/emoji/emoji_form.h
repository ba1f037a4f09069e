#pragma once

#include <QWidget>
#include <string>
#include <vector>

#include "im/model/emoji_table.h"

class LabelEmoji;

// The emoji pop-up of the chat input: every emoji of the table in rows of
// fifteen. A click on one reports its tag and picture path and hides the
// pop-up, and so does a click anywhere outside it (without a report). The owner
// keeps one picker and shows it again for every choice.
class EmojiForm : public QWidget {
  Q_OBJECT

public:
  // The program's emoji table.
  explicit EmojiForm(QWidget* parent = nullptr);
  EmojiForm(const std::vector<EmojiEntry>& emoji, QWidget* parent);

  const std::vector<LabelEmoji*>& Cells() const { return cells_; }

signals:
  void SignalEmojiTag(std::u16string tag, std::string local_url);

public slots:
  void SlotMousePress(QString tag, QString picture_path);
  void SlotSetAllFormClean();

protected:
  void focusOutEvent(QFocusEvent* event) override;
  void showEvent(QShowEvent* event) override;

private:
  void AddCells(const std::vector<EmojiEntry>& emoji, QWidget* contents);

  std::vector<LabelEmoji*> cells_;
};
