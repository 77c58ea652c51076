/*
 * Builds a list tab page from its kind definition, with a search bar of fixed height on top and a
 * holder for the list grid below. The search label and edit sit at absolute positions in the bar,
 * while a horizontal layout on the bar pushes the batch buttons to its right end. Object names all
 * come from the definition.
 */
#include "kinds/ListTab.h"

#include "common/Fonts.h"
#include "kinds/BatchButtons.h"

#include <QFrame>
#include <QHBoxLayout>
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
    // The batch buttons keep to the bar's right end; the search box keeps its place.
    auto* right = new QHBoxLayout(bar);
    right->setContentsMargins(0, 6, 8, 6);
    right->addStretch(1);
    // The batch buttons get the kind's number as text.
    m_batch = new BatchButtons(QString::number(def.number), bar);
    right->addWidget(m_batch);
    layout->addWidget(bar);

    m_gridHolder = new QWidget(this);
    m_gridHolder->setObjectName(def.grid + "Holder");
    auto* gridLayout = new QVBoxLayout(m_gridHolder);
    gridLayout->setContentsMargins(0, 0, 0, 0);
    // Stretch factor 1 gives the holder all the height the fixed-height bar leaves.
    layout->addWidget(m_gridHolder, 1);
}
