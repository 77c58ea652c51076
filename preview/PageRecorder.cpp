/*
 * Keeps the current field, face and size as they are set, so that each recorded text carries them,
 * along with its size as measured by the inner target.
 */
#include "preview/PageRecorder.h"

void PageRecorder::beginField(const QString& name) {
    m_field = name;
    m_inner.beginField(name);
}

void PageRecorder::setFont(const QString& face, int points) {
    m_face = face;
    m_points = points;
    m_inner.setFont(face, points);
}

void PageRecorder::drawText(int x, int y, const QString& text) {
    m_texts.append({m_field, x, y, text, m_face, m_points, m_inner.textSize(text)});
    if (m_printTexts)
        m_inner.drawText(x, y, text);
}
