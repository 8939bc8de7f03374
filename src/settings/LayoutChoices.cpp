#include "settings/LayoutChoices.h"

namespace wenlark {

void installLayoutChoices(PanelState& panel, DocumentHost& host)
{
    for (PanelControl control : {PanelControl::TrackBarSpace, PanelControl::RadioGroupSideSpace,
                                 PanelControl::ChkBoxTopSpace, PanelControl::ChkPageNumbShow})
        panel.setChangeHandler(control, [&host] { host.repaint(); });
}

} // namespace wenlark
