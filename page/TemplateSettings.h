#pragma once

#include "common/FormOrientation.h"

#include <QString>

// What a kind's template row keeps of its tool panel and the print run reads from it: the print
// offsets as the two offset edits show them (integer text, not yet checked) and the paper's
// orientation chosen with the radios.
struct TemplateSettings {
    QString hx; // horizontal offset in millimetres
    QString zx; // vertical offset in millimetres
    FormOrientation::Paper paper = FormOrientation::Paper::Landscape;

    bool operator==(const TemplateSettings&) const = default;
};
