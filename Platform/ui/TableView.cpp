/*
 * Lays out a single column of rows from a data source and reports taps on them to the table
 * delegate. reloadData asks the data source for sections, rows and cells and the delegate for
 * heights, stacks the rows from top to bottom and stores them in rows_. placeRows then sets each
 * cell's frame, puts the footer below the last row and sets the content size. Layout runs
 * reloadData once after a new data source or delegate is set, and otherwise only placeRows. Cells
 * removed on reload go into per-identifier pools, which dequeueReusableCell draws from before
 * calling a registered factory.
 */
#include "Platform/ui/TableView.h"

#include <algorithm>
#include <cmath>

#include "Platform/ui/TapGestureRecognizer.h"

namespace ui {

void TableView::initialise(const cg::Rect& frame) {
    ScrollView::initialise(frame);
    setAlwaysBounceVertical(true);
    setBackgroundColor(cg::Color::white());
    tap_ = TapGestureRecognizer::create();
    // Taps do not cancel the touches, so cells still receive them.
    tap_->setCancelsTouchesInView(false);
    std::weak_ptr<View> weak = weak_from_this();
    tap_->addAction([weak](GestureRecognizer&) {
        if (auto self = std::static_pointer_cast<TableView>(weak.lock())) {
            self->handleTap();
        }
    });
    addGestureRecognizer(tap_);
}

void TableView::setDataSource(std::weak_ptr<TableViewDataSource> source) {
    dataSource_ = std::move(source);
    // Clearing loaded_ makes the next layout pass reload the data.
    loaded_ = false;
    setNeedsLayout();
}

void TableView::setTableDelegate(std::weak_ptr<TableViewDelegate> delegate) {
    tableDelegate_ = std::move(delegate);
    loaded_ = false;
    setNeedsLayout();
}

void TableView::setRowHeight(double height) {
    if (std::isfinite(height) && height >= 0) {
        rowHeight_ = height;
        setNeedsLayout();
    }
}

void TableView::registerCell(const std::string& identifier, CellFactory factory) {
    // An empty factory unregisters the identifier.
    if (factory) {
        factories_[identifier] = std::move(factory);
    } else {
        factories_.erase(identifier);
    }
}

std::shared_ptr<TableViewCell> TableView::dequeueReusableCell(const std::string& identifier,
                                                              const IndexPath&) {
    // The pool is used last-in first-out, and the index path plays no part. The result is null
    // when the pool is empty and no factory is registered.
    auto& pool = reusable_[identifier];
    if (!pool.empty()) {
        auto cell = pool.back();
        pool.pop_back();
        cell->prepareForReuse();
        return cell;
    }
    auto it = factories_.find(identifier);
    if (it == factories_.end()) {
        return nullptr;
    }
    return it->second(identifier);
}

void TableView::reloadData() {
    // Held across data-source calls that could drop the last owner.
    auto keep = shared_from_this();
    loaded_ = true;
    // Old cells go into the pools before the data source is asked, so its cellForRow can dequeue
    // them again.
    for (auto& row : rows_) {
        if (row.cell) {
            row.cell->removeFromSuperview();
            reusable_[row.cell->reuseIdentifier()].push_back(row.cell);
        }
    }
    rows_.clear();
    rowCounts_.clear();
    sections_ = 0;
    auto source = dataSource();
    if (!source) {
        placeRows();
        return;
    }
    auto delegate = tableDelegate();
    // Negative counts from the data source count as 0.
    sections_ = std::max<std::int64_t>(0, source->numberOfSectionsInTableView(*this));
    double top = 0;
    for (std::int64_t s = 0; s < sections_; ++s) {
        auto count = std::max<std::int64_t>(0, source->tableViewNumberOfRowsInSection(*this, s));
        rowCounts_.push_back(count);
        for (std::int64_t r = 0; r < count; ++r) {
            Row row;
            row.path = {s, r};
            row.top = top;
            auto custom = delegate ? delegate->tableViewHeightForRowAtIndexPath(*this, row.path)
                                   : std::nullopt;
            // A delegate height is used only when it is finite and not negative; otherwise the
            // table's row height applies. Example: heights 44 and 60 give tops 0 and 44 and a
            // content height of 104.
            row.height = custom && std::isfinite(*custom) && *custom >= 0 ? *custom : rowHeight_;
            row.cell = source->tableViewCellForRowAtIndexPath(*this, row.path);
            if (row.cell) {
                addSubview(row.cell);
            }
            top += row.height;
            rows_.push_back(std::move(row));
        }
    }
    placeRows();
}

void TableView::placeRows() {
    // Cells span the full width of the bounds.
    double width = bounds().width();
    double bottom = 0;
    for (auto& row : rows_) {
        if (row.cell) {
            row.cell->setFrame({0, row.top, width, row.height});
        }
        // Rows are in order, so bottom ends at the last row's bottom edge; with no rows it stays
        // 0.
        bottom = row.top + row.height;
    }
    if (footer_) {
        // The footer keeps its own height.
        footer_->setFrame({0, bottom, width, footer_->bounds().height()});
        bottom += footer_->bounds().height();
    }
    setContentSize({width, bottom});
}

void TableView::layoutSubviews() {
    ScrollView::layoutSubviews();
    if (!loaded_) {
        reloadData();
    } else {
        placeRows();
    }
}

std::int64_t TableView::numberOfRowsInSection(std::int64_t section) const {
    // Unknown sections report 0 rows.
    if (section < 0 || section >= static_cast<std::int64_t>(rowCounts_.size())) {
        return 0;
    }
    return rowCounts_[static_cast<std::size_t>(section)];
}

std::shared_ptr<TableViewCell> TableView::cellForRowAtIndexPath(const IndexPath& indexPath) const {
    // A linear scan over all rows.
    for (const auto& row : rows_) {
        if (row.path == indexPath) {
            return row.cell;
        }
    }
    return nullptr;
}

std::optional<IndexPath> TableView::indexPathForCell(const TableViewCell& cell) const {
    for (const auto& row : rows_) {
        if (row.cell.get() == &cell) {
            return row.path;
        }
    }
    return std::nullopt;
}

std::optional<IndexPath> TableView::indexPathForRowAtPoint(cg::Point point) const {
    for (const auto& row : rows_) {
        // The top edge is inclusive and the bottom edge exclusive, so a point on a boundary
        // belongs to the lower row; x must lie within the view's width.
        if (point.y >= row.top && point.y < row.top + row.height && point.x >= 0 &&
            point.x < bounds().width()) {
            return row.path;
        }
    }
    return std::nullopt;
}

cg::Rect TableView::rectForRowAtIndexPath(const IndexPath& indexPath) const {
    for (const auto& row : rows_) {
        if (row.path == indexPath) {
            return {0, row.top, bounds().width(), row.height};
        }
    }
    // An unknown index path gives the zero rect.
    return cg::Rect::zero();
}

void TableView::setTableFooterView(std::shared_ptr<View> footer) {
    if (footer_) {
        footer_->removeFromSuperview();
    }
    footer_ = std::move(footer);
    if (footer_) {
        addSubview(footer_);
    }
    setNeedsLayout();
}

void TableView::selectRowAtIndexPath(const IndexPath& indexPath) {
    // Index paths with neither a cell nor a row of non-zero height are not reported.
    if (!cellForRowAtIndexPath(indexPath) && !rectForRowAtIndexPath(indexPath).size.height) {
        return;
    }
    if (auto delegate = tableDelegate()) {
        delegate->tableViewDidSelectRowAtIndexPath(*this, indexPath);
    }
}

void TableView::handleTap() {
    // The tap location in this view is in content coordinates, matching the row tops.
    if (auto path = indexPathForRowAtPoint(tap_->locationInView(this))) {
        selectRowAtIndexPath(*path);
    }
}

}  // namespace ui
