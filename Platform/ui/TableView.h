#pragma once

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "Platform/ui/IndexPath.h"
#include "Platform/ui/ScrollView.h"
#include "Platform/ui/TableViewCell.h"

namespace ui {

class TableView;
class TapGestureRecognizer;

class TableViewDataSource {
  public:
    virtual ~TableViewDataSource() = default;
    virtual std::int64_t numberOfSectionsInTableView(TableView& tableView) { return 1; }
    virtual std::int64_t tableViewNumberOfRowsInSection(TableView& tableView,
                                                        std::int64_t section) = 0;
    // A missing cell shows as an empty row.
    virtual std::shared_ptr<TableViewCell> tableViewCellForRowAtIndexPath(
        TableView& tableView, const IndexPath& indexPath) = 0;
};

class TableViewDelegate {
  public:
    virtual ~TableViewDelegate() = default;
    virtual void tableViewDidSelectRowAtIndexPath(TableView& tableView,
                                                  const IndexPath& indexPath) {}
    // No value: the table's row height.
    virtual std::optional<double> tableViewHeightForRowAtIndexPath(TableView& tableView,
                                                                   const IndexPath& indexPath) {
        return std::nullopt;
    }
};

// A scrolling list of rows in sections, one cell per row from the data source, stacked
// from the top, with an optional footer view below the last row. A tap on a row tells
// the delegate. The thin form of the platform's table: every row's cell is built on
// reload (the lists it serves are short), and cells given back by a reload are reused
// through dequeueReusableCell.
class TableView : public ScrollView {
  public:
    static constexpr double kDefaultRowHeight = 44.0;
    using CellFactory = std::function<std::shared_ptr<TableViewCell>(const std::string&)>;

    static std::shared_ptr<TableView> create(const cg::Rect& frame = {}) {
        return make<TableView>(frame);
    }
    void initialise(const cg::Rect& frame) override;

    std::shared_ptr<TableViewDataSource> dataSource() const { return dataSource_.lock(); }
    void setDataSource(std::weak_ptr<TableViewDataSource> source);
    std::shared_ptr<TableViewDelegate> tableDelegate() const { return tableDelegate_.lock(); }
    void setTableDelegate(std::weak_ptr<TableViewDelegate> delegate);

    double rowHeight() const { return rowHeight_; }
    void setRowHeight(double height);

    // Cells made for an identifier (the platform's cell-class registration).
    void registerCell(const std::string& identifier, CellFactory factory);
    template <class T = TableViewCell>
    void registerCellClass(const std::string& identifier) {
        registerCell(identifier, [](const std::string& reuse) {
            auto cell = View::make<T>(cg::Rect{0, 0, 320, kDefaultRowHeight});
            cell->setReuseIdentifier(reuse);
            return std::static_pointer_cast<TableViewCell>(cell);
        });
    }
    // A cell given back earlier under `identifier`, or a new one from its factory; none
    // for an identifier that was never registered.
    std::shared_ptr<TableViewCell> dequeueReusableCell(const std::string& identifier,
                                                       const IndexPath& indexPath);

    // Asks the data source again for every row.
    void reloadData();
    std::int64_t numberOfSections() const { return sections_; }
    std::int64_t numberOfRowsInSection(std::int64_t section) const;
    std::shared_ptr<TableViewCell> cellForRowAtIndexPath(const IndexPath& indexPath) const;
    std::optional<IndexPath> indexPathForCell(const TableViewCell& cell) const;
    std::optional<IndexPath> indexPathForRowAtPoint(cg::Point point) const;
    cg::Rect rectForRowAtIndexPath(const IndexPath& indexPath) const;

    const std::shared_ptr<View>& tableFooterView() const { return footer_; }
    void setTableFooterView(std::shared_ptr<View> footer);

    // What a tap on the row does: tells the delegate.
    void selectRowAtIndexPath(const IndexPath& indexPath);

    void layoutSubviews() override;

  private:
    struct Row {
        IndexPath path;
        double top = 0;
        double height = 0;
        std::shared_ptr<TableViewCell> cell;
    };
    void placeRows();
    void handleTap();

    std::weak_ptr<TableViewDataSource> dataSource_;
    std::weak_ptr<TableViewDelegate> tableDelegate_;
    double rowHeight_ = kDefaultRowHeight;
    std::map<std::string, CellFactory> factories_;
    std::map<std::string, std::vector<std::shared_ptr<TableViewCell>>> reusable_;
    std::vector<Row> rows_;
    std::vector<std::int64_t> rowCounts_;
    std::int64_t sections_ = 0;
    std::shared_ptr<View> footer_;
    std::shared_ptr<TapGestureRecognizer> tap_;
    bool loaded_ = false;
};

}  // namespace ui
