#pragma once

#include "ScriptedPrompter.h"
#include "TempInstall.h"
#include "catalogue/Catalogue.h"
#include "data/RecordSet.h"
#include "kinds/KindForm.h"
#include "kinds/TemplateStore.h"
#include "printing/PrintOutput.h"

#include <QVariantList>
#include <functional>
#include <gtest/gtest.h>
#include <memory>

// A temporary installation with a new store, the shared q7, and the form tabs of the kinds as the
// main window builds them: shown, template name assigned, offset files attached, offsets 0.
// Failures that have no caller to throw to go to the standard error box, as the application
// object shows them; print runs go where `output` says (the default printer unless redirected).
class PrintFixture : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    KindForm& form(int kind);
    // 横向, 纵向, 方向 of the kind's template row.
    QVariantList templateRow(int kind);
    void setTemplateRow(int kind, int hx, int zx, const QString& direction);
    // Shows a failure in the standard error box, standing in for the application object.
    ErrorReport report();
    // The text of the AppError `f` throws, or "<no error>".
    static QString errorOf(const std::function<void()>& f);
    // Every field control of the print list filled with a text of its own (edits: their name in
    // capitals, memos: several words), check boxes alternately checked.
    static void fill(KindForm& form);

    TempInstall install;
    ScriptedPrompter prompter;
    std::unique_ptr<RecordSet> q7;
    std::unique_ptr<TemplateStore> store;
    PrintOutput output;
    std::vector<std::unique_ptr<KindForm>> forms;
};
