#pragma once

#include <QString>

class QCefQuery;
class QWidget;

// What both embedded views do with the browser's URL and query requests: tell the
// user in an information box, and answer a query with its text in upper case.
void ShowCefUrlRequestBox(QWidget* view, const QString& url);
void AnswerCefQueryRequest(QWidget* view, const QCefQuery& query);
