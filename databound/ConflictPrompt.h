#pragma once

class AppError;
class RecordConflict;

// What the user is offered when a save or delete meets a row that another copy of the program
// changed or deleted meanwhile: keep the edit as it is (to save it again later, or Esc it), or
// re-read the row. Re-reading puts the user's changes on the clipboard first, one "column: value"
// line each, so that nothing typed is lost, then shows the row as it is stored now (or leaves it
// out when it is gone) and ends the edit.
namespace ConflictPrompt {

// Asks through the prompter and does what the user chose. Never throws: a failure to re-read is
// shown in the standard error box.
void offer(const RecordConflict& conflict);

// Shows a failure as the application object shows it for every event: a conflict gets the offer
// above, anything else the standard error box. For the places that catch a failure themselves
// so that they can go on.
void report(const AppError& error);

} // namespace ConflictPrompt
