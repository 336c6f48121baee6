// One icon button of the status view, standing for one of the Fighter's features. The same object carries
// the image that shows the feature's icon.
#pragma once

#include <string>

#include "platform/component.h"
#include "platform/object.h"

class Feature;

class FeatureButton : public platform::Component {
  public:
    // Binds the button to a feature and shows its icon.
    void SetFeature(Feature* value);
    Feature* GetFeature() const { return feature.get(); }

    // Bound to the button widget of the template.
    void OnClick();

    // The description of a feature-table row at level L: name and level, description, an empty line, and the
    // value line.
    static std::string DescriptionText(int rowIndex, int level);

  private:
    platform::Ref<Feature> feature;
};
