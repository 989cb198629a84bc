#pragma once
// The navigation layer in one include: the mesh queries, obstacles, agents
// and the system that owns the Detour world.
#include "platform/navigation/nav_mesh.h"
#include "platform/navigation/nav_mesh_agent.h"
#include "platform/navigation/nav_mesh_obstacle.h"
#include "platform/navigation/nav_types.h"
#include "platform/navigation/navigation_system.h"
