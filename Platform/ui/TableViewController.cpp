#include "Platform/ui/TableViewController.h"

#include "Platform/ui/Screen.h"

namespace ui {

// Creates a screen-sized table that holds the controller weakly as both data source and delegate;
// tableView casts the view back, giving null if it is not a table.
void TableViewController::loadView() {
    auto table = TableView::create(Screen::main().bounds());
    auto self = std::static_pointer_cast<TableViewController>(shared_from_this());
    table->setDataSource(std::static_pointer_cast<TableViewDataSource>(self));
    table->setTableDelegate(std::static_pointer_cast<TableViewDelegate>(self));
    setView(table);
}

std::shared_ptr<TableView> TableViewController::tableView() {
    return std::dynamic_pointer_cast<TableView>(view());
}

}  // namespace ui
