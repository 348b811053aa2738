// The mode tabs as the ARIA tabs pattern has them: one tab in the Tab
// order (the selected one), arrow keys, Home and End move between tabs and
// select them, and each tab controls its panel.

/**
 * @param {HTMLElement} tablist
 * @param {(mode: string) => void} onSelect called with the tab's data-mode
 */
export function wireTabs(tablist, onSelect) {
  const tabs = () => /** @type {HTMLElement[]} */ ([...tablist.querySelectorAll('[role="tab"]')]);
  tablist.addEventListener('click', (event) => {
    const tab = event.target instanceof Element ? event.target.closest('[role="tab"]') : null;
    if (tab instanceof HTMLElement && tab.dataset.mode) onSelect(tab.dataset.mode);
  });
  tablist.addEventListener('keydown', (event) => {
    const all = tabs();
    const at = all.indexOf(/** @type {HTMLElement} */ (event.target));
    if (at === -1) return;
    const moves = { ArrowLeft: at - 1, ArrowRight: at + 1, Home: 0, End: all.length - 1 };
    if (!(event.key in moves)) return;
    event.preventDefault();
    event.stopPropagation();
    const next = all[(moves[/** @type {keyof moves} */ (event.key)] + all.length) % all.length];
    next.focus();
    if (next.dataset.mode) onSelect(next.dataset.mode);
  });
}

/** Marks the tab of `mode` selected and shows the panel it controls. @param {HTMLElement} tablist @param {string} mode */
export function selectTab(tablist, mode) {
  const panels = new Set();
  for (const tab of /** @type {HTMLElement[]} */ ([...tablist.querySelectorAll('[role="tab"]')])) {
    const selected = tab.dataset.mode === mode;
    tab.setAttribute('aria-selected', String(selected));
    tab.tabIndex = selected ? 0 : -1;
    const panel = document.getElementById(tab.getAttribute('aria-controls') || '');
    if (panel) panels.add(panel);
    if (selected && panel) panel.setAttribute('aria-labelledby', tab.id);
  }
  const shown = document.getElementById(tablist.querySelector(`[data-mode="${mode}"]`)?.getAttribute('aria-controls') || '');
  for (const panel of panels) panel.hidden = panel !== shown;
}
