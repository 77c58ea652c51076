#pragma once

#include <functional>

class KindForm;
class PrintOutput;
class PrintTarget;
class QWidget;
class TemplateStore;

// The print run of one document kind ("打印&P"): puts the text of every field control of the
// kind's print list, as the controls show it, on one page of the current printer at the point of
// the paper under the control. Before printing it stores the kind's offsets and orientation in
// the template row and saves the kind's layout file. The run reads the controls and changes
// nothing on screen; the record being edited stays as it is.
class PrintRun {
public:
    // One run on the target `output` opens: the system's default printer unless redirected.
    // Every failure throws AppError: no printer ("不能初始化打印机！") before anything is
    // stored; a bad offset edit from the template row; an unwritable layout file before the
    // document begins; a bad offset file during placement, which drops the open document.
    static void print(KindForm& form, TemplateStore& store, const PrintOutput& output);
    // The same run on a given target.
    static void print(KindForm& form, TemplateStore& store, PrintTarget& target);

    // Several documents as one job, one page each, on `target`: `show(i)` makes document i the
    // one the form shows, or returns false to stop (the job is then dropped whole and false
    // returned). The template row and the layout file are stored once, before the first page.
    // `placed` runs once every page is placed, before the job goes to the printer.
    static bool printDocuments(KindForm& form, TemplateStore& store, PrintTarget& target, int count,
                               const std::function<bool(int)>& show,
                               const std::function<void()>& placed = {});

    // Places the kind's print list on an open document (no printer set-up, no storing); a
    // cheque with 不打印存根 checked leaves its stub's fields out.
    static void placeFields(KindForm& form, PrintTarget& target);

    // A distance on the form canvas in paper millimetres.
    static long double canvasToMm(int pixels);
};
