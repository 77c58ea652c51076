#pragma once

#include "app/StepProgress.h"
#include "search/SearchIndex.h"

// The progress of building the search index of a store that lacks it. The clerk may stop it: the
// program works on at once, its searches read whole tables, and the next start goes on where this
// one stopped.
class IndexProgress : public StepProgress {
public:
    explicit IndexProgress(QWidget* parent)
        : StepProgress(QStringLiteral("indexProgress"), QStringLiteral("查询索引"),
                       QStringLiteral("正在建立查询索引…"), QStringLiteral("以后再建"), parent) {}
    // Hand this to Database::open; it lives as long as this object.
    SearchIndex::Progress callback() {
        return [this](qint64 done, qint64 total) { return step(done, total); };
    }
};
