// What the worker uses of the strategy library's module that emscripten
// writes at build time (site/library/vorel_strategies.js; its C functions are
// web/strategy_module/module_exports.cpp): a factory of module instances.
export interface VorelStrategiesModule {
  HEAP32: Int32Array;
  HEAPF64: Float64Array;
  _malloc(bytes: number): number;
  _free(address: number): void;
  UTF8ToString(address: number): string;
  _strategy_module_strategy_name(number: number): number;
  _strategy_module_game_new(positions: number, colours: number, maxRepeat: number): number;
  _strategy_module_game_free(game: number): void;
  _strategy_module_admissible_count(game: number): number;
  _strategy_module_player_new(game: number, strategy: number, guessLimit: number): number;
  _strategy_module_player_free(player: number): void;
  _strategy_module_choose(player: number, steps: number, count: number, left: number): number;
  _strategy_module_auto_choose(player: number, steps: number, count: number): number;
  _strategy_module_walk_new(player: number, limit: number, keepTree: number): number;
  _strategy_module_walk_free(walk: number): void;
  _strategy_module_walk_step(walk: number, milliseconds: number): number;
  _strategy_module_walk_figures(walk: number, figures: number, capacity: number): number;
  _strategy_module_walk_nodes(walk: number, count: number): number;
}
export default function createVorelStrategies(options?: { wasmBinary?: ArrayBuffer | Uint8Array }): Promise<VorelStrategiesModule>;
