#pragma once

#include "page/FormPage.h"

#include <functional>

class PrintOutput;
class PrintTarget;

// The print run of one document kind ("打印&P"): puts the text of every field of the page's print
// list on one page of the current printer at the point of the paper under the field's box. The
// page is what the form showed when it was taken; the run changes nothing on screen.
class PrintRun {
public:
    // What a print stores before its document begins (the form's template row and layout file);
    // it throws AppError to stop the print before anything reaches the printer.
    using StoreStep = std::function<void()>;

    // One run on the target `output` opens: the system's default printer unless redirected.
    // Every failure throws AppError: no printer ("不能初始化打印机！") before anything is
    // stored; a failing store step before the document begins; a bad offset file during
    // placement, which drops the open document.
    static void print(const FormPage& page, const PrintOutput& output, const StoreStep& store = {});
    // The same run on a given target.
    static void print(const FormPage& page, PrintTarget& target, const StoreStep& store = {});

    // Several documents as one job, one page each, on `target`, in the orientation and under the
    // title of `shown` (the page the form shows now): `pageOf(i)` gives the page of document i,
    // or nullopt to stop (the job is then dropped whole and false returned). The store step runs
    // once, before the first page. `placed` runs once every page is placed, before the job goes
    // to the printer.
    static bool printDocuments(const FormPage& shown, PrintTarget& target, int count, const PageOf& pageOf,
                               const StoreStep& store = {}, const std::function<void()>& placed = {});

    // Places the page's fields on an open document (no printer set-up, no storing); a cheque
    // printed without its stub leaves the stub's fields out.
    static void placeFields(const FormPage& page, PrintTarget& target);

    // A distance on the form canvas in paper millimetres.
    static long double canvasToMm(int pixels);
};
