// The map between the editor's own pixels (the toolkit's coordinates) and a device's pixels at a
// scale factor. Edges map to the rounded product, so a rectangle's device edges are where its
// neighbours' are and adjacent views never overlap or leave a gap; every editor pixel covers at
// least one device pixel (factors are 1 or more), and every device pixel belongs to exactly one
// editor pixel.
#pragma once

namespace scale {

class DeviceMap {
public:
    DeviceMap() = default;
    explicit DeviceMap(double factor);

    double factor() const { return factor_; }
    bool identity() const { return factor_ == 1.0; }

    // The device coordinate of an edge at editor coordinate x.
    int toDevice(int x) const;
    // The editor pixel that device pixel d lies in: the x with toDevice(x) <= d < toDevice(x + 1).
    int toEditor(int d) const;

private:
    double factor_ = 1.0;
};

} // namespace scale
