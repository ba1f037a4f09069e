#pragma once

#include <QWidget>
#include <functional>
#include <map>
#include <string>

class QFrame;
class QLabel;

// One entry of a pop-up menu: an id, and one text per state (0 the normal text).
class CustomMenuItem : public QWidget {
  Q_OBJECT

public:
  using ClickCallback = std::function<void(int id)>;

  CustomMenuItem(int id, const std::wstring& text, ClickCallback callback,
                 QWidget* parent = nullptr);

  void SetStateText(int state, const std::wstring& text);
  // Shows the text of a stored state; a state without text changes nothing.
  void SetState(int state);
  int GetState() const { return state_; }
  QString GetText() const;

protected:
  void mousePressEvent(QMouseEvent* event) override;
  void enterEvent(QEvent* event) override;
  void leaveEvent(QEvent* event) override;

private:
  void SetLook(bool hover);

  QFrame* frame_ = nullptr;
  QLabel* label_ = nullptr;
  int id_;
  ClickCallback callback_;
  std::map<int, std::wstring> texts_;
  int state_ = 0;
};
