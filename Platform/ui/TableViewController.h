#pragma once

#include <memory>

#include "Platform/ui/TableView.h"
#include "Platform/ui/ViewController.h"

namespace ui {

// A view controller whose view is a table with the controller as its data source and
// delegate. The base answers no rows; subclasses override the data source and delegate
// members.
class TableViewController : public ViewController,
                            public TableViewDataSource,
                            public TableViewDelegate {
  public:
    void loadView() override;
    // The view as a table (loads it).
    std::shared_ptr<TableView> tableView();

    std::int64_t tableViewNumberOfRowsInSection(TableView& tableView,
                                                std::int64_t section) override {
        return 0;
    }
    std::shared_ptr<TableViewCell> tableViewCellForRowAtIndexPath(
        TableView& tableView, const IndexPath& indexPath) override {
        return nullptr;
    }
};

}  // namespace ui
