#pragma once

// Marks the list widgets of the interface; it has no members of its own.
class uiBaseList {};
