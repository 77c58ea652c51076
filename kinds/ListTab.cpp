#include "kinds/ListTab.h"

#include "common/Fonts.h"

#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

ListTab::ListTab(const Catalogue::KindDef& def, QWidget* parent) : QWidget(parent) {
    setObjectName(def.listTab); // the list is the tab page itself
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);

    auto* bar = new QFrame(this);
    bar->setObjectName(def.searchPanel);
    bar->setFixedHeight(41);
    bar->setFont(Fonts::formFont(Fonts::kSearchPx));
    auto* label = new QLabel(QStringLiteral("智能查询："), bar);
    label->setObjectName(def.searchLabel);
    label->move(16, 13);
    label->adjustSize();
    m_search = new QLineEdit(bar);
    m_search->setObjectName(def.searchEdit);
    m_search->setGeometry(90, 10, 121, 21);
    layout->addWidget(bar);

    m_gridHolder = new QWidget(this);
    m_gridHolder->setObjectName(def.grid + "Holder");
    auto* gridLayout = new QVBoxLayout(m_gridHolder);
    gridLayout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_gridHolder, 1);
}
