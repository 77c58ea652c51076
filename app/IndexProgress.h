#pragma once

#include "data/SearchIndex.h"

#include <memory>

class QProgressDialog;
class QWidget;

// Shows how far the search index of a store that lacks it is built, once that takes more than a
// moment, keeping the window's events flowing. The clerk may stop it: the program works on at
// once, its searches read whole tables, and the next start goes on where this one stopped.
class IndexProgress {
public:
    explicit IndexProgress(QWidget* parent);
    ~IndexProgress();
    // Hand this to Database::open; it lives as long as this object.
    SearchIndex::Progress callback();

private:
    std::unique_ptr<QProgressDialog> m_dialog;
};
