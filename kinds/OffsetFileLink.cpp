#include "kinds/OffsetFileLink.h"

#include "kinds/KindForm.h"
#include "page/OffsetFile.h"

void WriteOffsetFile(KindForm& form) {
    // Each refill is a change of its own and writes the file once more, nested.
    form.fillEmptyOffsets();
    const TemplateSettings settings = form.settings();
    OffsetFile::write(form.def().offsetFile, settings.hx, settings.zx);
}

void attachOffsetFile(KindForm& form, ErrorReport report) {
    KindForm* f = &form;
    QObject::connect(f, &KindForm::offsetsChanged, f, [f, report = std::move(report)] {
        try {
            WriteOffsetFile(*f);
        } catch (const AppError& e) {
            report(e);
        }
    });
}
