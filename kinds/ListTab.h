#pragma once

#include "catalogue/Catalogue.h"

#include <QWidget>

class BatchButtons;
class QLineEdit;

// A list tab of the three trade forms: the search bar (智能查询： and lc1..lc3) along the top
// and below it the place of the list grid.
class ListTab : public QWidget {
    Q_OBJECT
public:
    explicit ListTab(const Catalogue::KindDef& def, QWidget* parent = nullptr);
    QLineEdit* searchEdit() const { return m_search; }
    QWidget* gridHolder() const { return m_gridHolder; } // has a vertical layout
    BatchButtons* batchButtons() const { return m_batch; }

private:
    QLineEdit* m_search = nullptr;
    QWidget* m_gridHolder = nullptr;
    BatchButtons* m_batch = nullptr;
};
