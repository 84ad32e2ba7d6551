// Typed wrappers of the engine's foodText operations.
export {};
