#pragma once

#include "page/FormPage.h"

// Whatever shows a document of a form kind and can say what it would print now: the form on screen.
// A preview of several documents asks it once per document, after showing that document.
class PageSource {
public:
    virtual ~PageSource() = default;
    virtual FormPage page() const = 0;

    // The pages of a batch: `show(i)` makes document i the one shown (false stops the batch), then
    // the page is read. Without `show`, every page is the one shown now.
    PageOf pagesAfter(std::function<bool(int)> show) const;
};
