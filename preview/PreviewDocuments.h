#pragma once

#include "common/AppError.h"

#include <QStringList>
#include <functional>

class BatchProgress;

// The documents a preview, a PDF file or a batch print is made of, one page each, in order.
struct PreviewDocuments {
    int count = 1;
    // Makes document i the one the form shows (throws AppError when it cannot); empty for a
    // single document: the form as it is on screen.
    std::function<void(int)> show;
    // 编号 of each document; empty for one not yet stored.
    QStringList numbers;
    // Prints the documents as 打印 does, as one job (throws AppError on failure).
    std::function<void()> print;
    // Prints the calibration sheet of the form (throws AppError on failure).
    std::function<void()> printCalibration;
    // Throws AppError when the document the form shows must not be printed or exported; empty
    // when every document may be.
    std::function<void()> check;
    // Moves the form's offsets by the millimetres the calibration sheet showed (right, down);
    // throws AppError when an offset is no whole number.
    std::function<void(int, int)> adjust;

    bool isBatch() const { return count > 1 || bool(show); }

    // A `show` for the print run: steps `progress` (false once cancelled), shows document i and
    // keeps in `at` the document being worked on. For paper or a file (`output`) each document
    // is checked once shown; a preview only looks.
    std::function<bool(int)> stepper(BatchProgress& progress, int& at, bool output = false) const;
    // The error `e` of document `at`, named by its 编号 when several documents are worked on.
    AppError named(int at, const AppError& e) const;
};
