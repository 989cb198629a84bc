/*
 * Links scene objects into a tree and converts positions, rotations and scales between local and
 * world space. Points go through World(), which brings the parents' matrices up to date first and
 * reuses its own cached one while its inputs are unchanged; rotation() and lossyScale() walk up
 * the parents on every call instead. The world-space setters convert their argument into local
 * values, from which the world values are then computed.
 */
#include "platform/engine/transform.h"

#include <algorithm>
#include <cstring>

#include "platform/engine/game_object.h"

namespace ww {

void Transform::SetParent(Transform* parent, bool worldPositionStays) {
    if (parent == parent_ || parent == this) return;
    if (parent && parent->IsChildOf(this)) return;  // would make a cycle
    // World values are read while the old parent is still linked; after the relink the same calls
    // would answer for the new place.
    Vec3 worldPos = position();
    Quat worldRot = rotation();
    Vec3 worldScale = lossyScale();
    if (parent_) std::erase(parent_->children_, this);
    parent_ = parent;
    // Versions count per parent, so a new parent at version 3 could match the 3 cached from the
    // old one.
    ForgetWorld();
    if (parent_) parent_->children_.push_back(this);
    if (worldPositionStays) {
        SetPosition(worldPos);
        SetRotation(worldRot);
        Vec3 ps = parent_ ? parent_->lossyScale() : Vec3{1, 1, 1};
        localScale = worldScale / ps;
    }
    gameObject_->RefreshActiveInHierarchy();
}

Transform* Transform::Find(std::string_view childName) const {
    for (auto* c : children_)
        if (c->gameObject_->name() == childName) return c;
    return nullptr;
}

Transform* Transform::root() {
    Transform* t = this;
    while (t->parent_) t = t->parent_;
    return t;
}

// A transform counts as a child of itself; a null `other` gives false.
bool Transform::IsChildOf(const Transform* other) const {
    for (const Transform* t = this; t; t = t->parent_)
        if (t == other) return true;
    return false;
}

namespace {
// Compares bytes, so 0 and -0 differ, which merely costs a remake.
template <typename T>
bool SameBits(const T& a, const T& b) {
    return std::memcmp(&a, &b, sizeof(T)) == 0;
}
}  // namespace

const Mat4& Transform::World() const {
    // This call may raise the parent's version, so it has to come before the version is read.
    const Mat4* parentWorld = parent_ ? &parent_->World() : nullptr;
    const std::uint64_t parentVersion = parent_ ? parent_->world_.version : 0;
    WorldCache& w = world_;
    if (w.valid && w.parentVersion == parentVersion && SameBits(w.position, localPosition) &&
        SameBits(w.rotation, localRotation) && SameBits(w.scale, localScale))
        return w.matrix;
    // Scale applies first, translation last: unrotated, with scale 2 and translation (5, 0, 0),
    // the point (1, 0, 0) lands on (7, 0, 0).
    Mat4 local = glm::translate(Mat4(1), localPosition) * glm::mat4_cast(localRotation) *
                 glm::scale(Mat4(1), localScale);
    w.matrix = parentWorld ? *parentWorld * local : local;
    w.position = localPosition;
    w.rotation = localRotation;
    w.scale = localScale;
    w.parentVersion = parentVersion;
    ++w.version;
    w.valid = true;
    return w.matrix;
}

Mat4 Transform::localToWorldMatrix() const {
    return World();
}

Mat4 Transform::worldToLocalMatrix() const {
    return glm::inverse(localToWorldMatrix());
}

Vec3 Transform::position() const {
    return parent_ ? parent_->TransformPoint(localPosition) : localPosition;
}

void Transform::SetPosition(const Vec3& world) {
    localPosition = parent_ ? parent_->InverseTransformPoint(world) : world;
}

Quat Transform::rotation() const {
    return parent_ ? parent_->rotation() * localRotation : localRotation;
}

void Transform::SetRotation(const Quat& world) {
    localRotation = parent_ ? glm::inverse(parent_->rotation()) * world : world;
}

Vec3 Transform::lossyScale() const {
    return parent_ ? parent_->lossyScale() * localScale : localScale;
}

Vec3 Transform::TransformPoint(const Vec3& local) const {
    return Vec3(World() * Vec4(local, 1));
}

Vec3 Transform::InverseTransformPoint(const Vec3& world) const {
    return Vec3(worldToLocalMatrix() * Vec4(world, 1));
}

void Transform::Rotate(const Vec3& axis, float degrees) {
    SetRotation(AngleAxis(degrees, axis) * rotation());
}

void Transform::LookAt(const Vec3& target) {
    Vec3 dir = target - position();
    // A target at the object's own position gives no direction to normalize, so the rotation
    // stays.
    if (glm::length(dir) < 1e-6f) return;
    dir = glm::normalize(dir);
    // quatLookAtLH looks down +z, the engine's forward.
    SetRotation(glm::quatLookAtLH(dir, std::abs(dir.y) > 0.999f ? kForward : kUp));
}

}  // namespace ww
