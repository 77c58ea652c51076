/*
 * Builds a batch's page function, showing each document before reading its page.
 */
#include "page/PageSource.h"

PageOf PageSource::pagesAfter(std::function<bool(int)> show) const {
    return [this, show = std::move(show)](int i) -> std::optional<FormPage> {
        if (show && !show(i))
            return std::nullopt;
        return page();
    };
}
