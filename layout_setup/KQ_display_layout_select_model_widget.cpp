/*
 * Two linked combo boxes, one for a display model read from a model table and one for the
 * configuration type. Picking a model selects that model's configuration. Picking a configuration
 * directly sends the model box back to its placeholder. The flags m_modelChanging and
 * m_configurationChanging tell each handler whether the other one caused the change, so the pair
 * neither loops nor undoes the user's pick. Every change is reported through selected_model_name
 * and selected_model_type.
 */
#include "layout_setup/KQ_display_layout_select_model_widget.h"

#include "layout_setup/model_configuration_type.h"
#include "shell/model_table.h"

#include <QCoreApplication>
#include <QIcon>

namespace {

constexpr int kNoModel = -1;

} // namespace

KQ_display_layout_select_model_widget::KQ_display_layout_select_model_widget(QWidget *parent,
                                                                             const QString &modelTable)
    : QWidget(parent)
{
    ui.setupUi(this);
    // The handlers treat the placeholder's kNoModel, like any negative data, as meaning that no
    // model is chosen.
    ui.model_list_comboBox->addItem(tr("Select a display model..."), kNoModel);
    addModels(modelTable);
    addConfigurations();
    // Connected only after both boxes are filled, so the current-item changes caused by the
    // addItem calls reach no handler.
    connect(ui.configuration_list_comboBox, QOverload<int>::of(&QComboBox::currentIndexChanged), this,
            &KQ_display_layout_select_model_widget::configuration_list_comboBox_currentIndexChanged);
    connect(ui.model_list_comboBox, QOverload<int>::of(&QComboBox::currentIndexChanged), this,
            &KQ_display_layout_select_model_widget::model_list_comboBox_currentIndexChanged);
}

void KQ_display_layout_select_model_widget::addModels(const QString &modelTable)
{
    QList<QPair<QString, int>> models;
    read_models_file_entries(modelTable, models);
    for (const QPair<QString, int> &model : models) {
        // A model whose configuration the list does not know could only
        // select a configuration that does not exist.
        if (is_model_configuration_type(model.second))
            ui.model_list_comboBox->addItem(model.first, model.second);
    }
}

void KQ_display_layout_select_model_widget::addConfigurations()
{
    for (const model_configuration_choice &choice : model_configuration_choices()) {
        // The choice's text is translated under this class's context at fill time.
        const QString text = QCoreApplication::translate("KQ_display_layout_select_model_widget", choice.text);
        const int type = choice.type;
        // An empty icon path adds the entry without an icon.
        if (*choice.icon)
            ui.configuration_list_comboBox->addItem(QIcon(QString::fromLatin1(choice.icon)), text, type);
        else
            ui.configuration_list_comboBox->addItem(text, type);
    }
}

void KQ_display_layout_select_model_widget::model_list_comboBox_currentIndexChanged(int index)
{
    const QVariant data = ui.model_list_comboBox->itemData(index);
    // An index with no data, such as -1 when the box is emptied, counts as no model.
    const int type = data.isValid() ? data.toInt() : kNoModel;
    // A user pick sets m_modelChanging here. The configuration change below then re-enters the
    // other handler, which sees the flag, only emits the type, and leaves this box alone.
    if (!m_configurationChanging)
        m_modelChanging = true;
    emit selected_model_name(type < 0 ? QString() : ui.model_list_comboBox->itemText(index));
    // If the configuration box already shows this type, setCurrentIndex changes nothing and emits
    // no type.
    if (type >= 0 && !m_configurationChanging)
        ui.configuration_list_comboBox->setCurrentIndex(ui.configuration_list_comboBox->findData(type));
    m_modelChanging = false;
}

void KQ_display_layout_select_model_widget::configuration_list_comboBox_currentIndexChanged(int index)
{
    // A direct user pick sets m_configurationChanging. The reset below then enters the model
    // handler, which emits an empty name and does not move this box back.
    if (!m_modelChanging)
        m_configurationChanging = true;
    emit selected_model_type(ui.configuration_list_comboBox->itemData(index).toInt());
    if (m_configurationChanging)
        ui.model_list_comboBox->setCurrentIndex(ui.model_list_comboBox->findData(kNoModel));
    m_configurationChanging = false;
}
