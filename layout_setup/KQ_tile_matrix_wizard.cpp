/*
 * A four-page tile matrix wizard whose page order comes from tile_matrix_next_page. That function
 * decides from the current page, the wall's size and display count read from the layout manager,
 * and the multiple-groups radio field. The wizard holds a reference to the layout manager, so the
 * manager must outlive it.
 */
#include "layout_setup/KQ_tile_matrix_wizard.h"

#include "controller/layout_manager.h"
#include "layout_setup/tile_matrix_pages.h"
#include "shell/ui/dialog_screen_fit.h"

#include <QIcon>
#include <QPixmap>
#include <QVariant>

KQ_tile_matrix_wizard::KQ_tile_matrix_wizard(layout_manager &layout, QWidget *parent)
    : QWizard(parent), m_layout(layout)
{
    setPage(kTileMatrixIntroPage, new TileMatrixIntroPage);
    setPage(kTileMatrixTypeSelectionPage, new TileMatrixTypeSelectionPage(this));
    setPage(kTileMatrixDisplaysSelectionPage, new TileMatrixDisplaysSelectionPage(this));
    setPage(kTileMatrixFinalPage, new TileMatrixFinalPage(this));
    setStartId(kTileMatrixIntroPage);

    setWizardStyle(QWizard::ModernStyle);
    // Clearing NoCancelButton keeps the Cancel button.
    setOption(QWizard::NoCancelButton, false);
    setPixmap(QWizard::LogoPixmap, QPixmap(QStringLiteral(":/images/Resources/varkel icon 32.png")));
    setWindowIcon(QIcon(QStringLiteral(":/images/Resources/varkel icon.png")));
    setWindowTitle(tr("Tile Matrix Configuration Wizard"));
    setWindowFlags(windowFlags() & ~Qt::WindowContextHelpButtonHint);
    fit_dialog_to_screen(*this);
}

tile_matrix_wall KQ_tile_matrix_wizard::wall() const
{
    tile_matrix_wall wall;
    // Read anew on every nextId call, so the route follows the layout's current size and display
    // count.
    m_layout.get_size(wall.columns, wall.rows);
    wall.displays = m_layout.item_count();
    return wall;
}

int KQ_tile_matrix_wizard::nextId() const
{
    // The name must match the field the displays page registers. An unknown name gives an invalid
    // QVariant, which reads as false.
    return tile_matrix_next_page(currentId(), wall(),
                                 field(QStringLiteral("display_selection.multiple_groups_radio")).toBool());
}
