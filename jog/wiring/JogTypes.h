/*
 * Names the axis and direction of a train.
 */
#pragma once

/* AxisIndex casts these to 0, 1, 2 to pick data lines, so their order matters. */
enum class JogAxis { X, Y, Z };
enum class JogDirection { Plus, Minus };
