#pragma once

#include <QMargins>
#include <QString>
#include <QWidget>

// A named box layout of a bubble's form, on owner when given (else for nesting),
// with the form's spacing and margins.
template <typename Layout>
Layout* MakeFormLayout(const QString& name, int spacing, const QMargins& margins,
                       QWidget* owner = nullptr) {
  auto* layout = owner != nullptr ? new Layout(owner) : new Layout;
  layout->setObjectName(name);
  layout->setSpacing(spacing);
  layout->setContentsMargins(margins);
  return layout;
}
