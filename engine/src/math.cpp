/*
 * Builds rotation matrices from Euler angles in degrees and reads the angles back. The factors are
 * multiplied as Y * X * Z, so a vector on the right is turned about z first, then x, then y. The
 * way back relies on that same order, so the two directions must change together.
 */
#include <cmath>

#include "engine/math.hpp"

namespace engine {

namespace {
constexpr double kDegToRad = 3.14159265358979323846 / 180.0;

Mat3 axis_x(float deg) {
    // Mat3 starts as the identity, so only the four entries that differ are written.
    Mat3 r;
    if (deg == 0) return r;
    float c = static_cast<float>(std::cos(deg * kDegToRad)), s = static_cast<float>(std::sin(deg * kDegToRad));
    r.m[1][1] = c; r.m[1][2] = -s;
    r.m[2][1] = s; r.m[2][2] = c;
    return r;
}
Mat3 axis_y(float deg) {
    Mat3 r;
    if (deg == 0) return r;
    float c = static_cast<float>(std::cos(deg * kDegToRad)), s = static_cast<float>(std::sin(deg * kDegToRad));
    r.m[0][0] = c; r.m[0][2] = s;
    r.m[2][0] = -s; r.m[2][2] = c;
    return r;
}
Mat3 axis_z(float deg) {
    Mat3 r;
    if (deg == 0) return r;
    float c = static_cast<float>(std::cos(deg * kDegToRad)), s = static_cast<float>(std::sin(deg * kDegToRad));
    r.m[0][0] = c; r.m[0][1] = -s;
    r.m[1][0] = s; r.m[1][1] = c;
    return r;
}
}  // namespace

Mat3 Mat3::operator*(const Mat3& o) const {
    Mat3 r;
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j) r.m[i][j] = m[i][0] * o.m[0][j] + m[i][1] * o.m[1][j] + m[i][2] * o.m[2][j];
    return r;
}

Mat3 Mat3::transposed() const {
    Mat3 r;
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j) r.m[i][j] = m[j][i];
    return r;
}

bool Mat3::is_identity() const {
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j)
            if (m[i][j] != (i == j ? 1.0f : 0.0f)) return false;
    return true;
}

// Zero angles give exact identity factors, so an unrotated hierarchy composes bit-exactly.
Mat3 rotation_from_euler(const Vec3& d) {
    if (d.x == 0 && d.y == 0) return axis_z(d.z);
    return axis_y(d.y) * axis_x(d.x) * axis_z(d.z);
}

Vec3 euler_from_rotation(const Mat3& r) {
    // In the product Y * X * Z this entry is exactly minus the sine of x.
    double sx = -r.m[1][2];
    // Rounding can push the sine slightly past 1, and asin would then give NaN.
    if (sx > 1) sx = 1;
    if (sx < -1) sx = -1;
    double x = std::asin(sx);
    double y, z;
    if (std::fabs(sx) < 0.9999999) {
        y = std::atan2(r.m[0][2], r.m[2][2]);
        z = std::atan2(r.m[1][0], r.m[1][1]);
    } else {
        // Near x = 90 or -90 the entries used above vanish and only a combination of y and z is
        // left. All of it goes to y: (90, 30, 10) reads back as about (90, 20, 0).
        y = std::atan2(-r.m[2][0], r.m[0][0]);
        z = 0;
    }
    return {static_cast<float>(x / kDegToRad), static_cast<float>(y / kDegToRad), static_cast<float>(z / kDegToRad)};
}

}  // namespace engine
