#pragma once

#include "common/AppError.h"

class KindForm;

// Writes the kind's offset file from its two offset edits. An empty edit is first set to "0",
// which is a change of its own and writes the file once more before this write goes on. The
// texts are written as they are, without validation; a file that cannot be written throws
// AppError with the file-system error, and the edits keep their text.
void WriteOffsetFile(KindForm& form);

// Keeps the kind's offset file in step with its offset edits: every change of either text, typed
// or set by the program, runs WriteOffsetFile. A write that fails goes to `report`: it runs
// inside whatever changed the text (a template being loaded, the refill of an empty edit), which
// goes on. Called once per kind.
void attachOffsetFile(KindForm& form, ErrorReport report);
