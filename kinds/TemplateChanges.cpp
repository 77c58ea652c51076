/*
 * Compares snapshots of the field controls' geometry and font with the tool-panel settings. Each
 * snapshot is checked against the last stored one and the last declined one. The stored halves are
 * refreshed by the callers after each read or write.
 */
#include "kinds/TemplateChanges.h"

#include "common/Fonts.h"
#include "kinds/KindForm.h"

TemplateChanges::TemplateChanges(KindForm& form) : QObject(&form), m_form(form) {
    // Until a template is loaded the form's own built-in state counts as stored.
    m_stored = now();
}

// Only fields in layoutOrder that the form actually has count. A font counts by family and pixel
// height alone.
QVector<TemplateChanges::Control> TemplateChanges::layoutNow() const {
    QVector<Control> controls;
    for (const QString& name : m_form.def().layoutOrder)
        if (const QWidget* w = m_form.field(name))
            controls.append({w->geometry(), w->font().family(), Fonts::pixelHeight(w->font())});
    return controls;
}

TemplateChanges::State TemplateChanges::now() const {
    return {layoutNow(), m_form.settings()};
}

void TemplateChanges::layoutStored() {
    m_stored.layout = layoutNow();
}

void TemplateChanges::settingsStored() {
    m_stored.settings = m_form.settings();
}

bool TemplateChanges::isChanged() const {
    return now() != m_stored;
}

bool TemplateChanges::needsAsking() const {
    const State state = now();
    // Before any decline m_declined is empty, so only the stored state matters.
    return state != m_stored && state != m_declined;
}

void TemplateChanges::declined() {
    m_declined = now();
}
